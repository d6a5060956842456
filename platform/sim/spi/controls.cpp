#include "platform/sim/module/controls.h"

#include <charconv>

#include "platform/sim/spi/chip.h"

namespace kelv::sim {
namespace {

using script::Args;
using script::method;
using script::Text;
using script::View;

std::optional<Bytes> fromHex(std::string_view digits) {
    Bytes bytes;
    for (; digits.size() >= 2; digits.remove_prefix(2)) {
        const char* end = digits.data() + 2;
        if (std::from_chars(digits.data(), end, bytes.emplace_back(), 16).ptr != end) break;
    }
    return digits.empty() ? std::optional(bytes) : std::nullopt;
}

Bytes bytesOf(View data) {
    if (!data.isString()) {
        const auto bytes = data.bytes();
        return {bytes.begin(), bytes.end()};
    }
    const Text text = data.text();
    return {text.data(), text.data() + text.size()};
}

bool presentCard(const Args& args) {
    const View options = args[0];
    auto id = fromHex(options["id"].text().view());
    if (!id) return false;
    setCard(Card{static_cast<uint8_t>(options["card_type"].int32()),
                 static_cast<uint8_t>(options["type"].int32()), std::move(*id), bytesOf(options["data"])});
    return true;
}

void removeCard() { setCard(std::nullopt); }

const Controls controls{method<presentCard>("presentCard", 1), method<removeCard>("removeCard", 0)};

}  // namespace
}  // namespace kelv::sim
