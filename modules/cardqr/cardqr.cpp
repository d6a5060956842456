// cardqr.so: card events from the NFC reader, and the customer library's card and QR-code texts.

#include <kelv/tavrine.h>

#include <charconv>
#include <cstdio>
#include <mutex>
#include <string>

#include "modules/cardqr/reader.h"
#include "modules/common/class_record.h"
#include "modules/common/fields.h"
#include "modules/common/log.h"

extern "C" {
KELV_EXPORT JSContext* curCtx = nullptr;
KELV_EXPORT char card_num[1024];  // the latest card event; empty once a script has taken it
}

namespace {

using namespace kelv;
using script::Args;
using script::method;
using script::Text;
using script::Value;
using script::View;

enum ArgumentError { kRefused = -1, kOptionMissing = -2, kOptionWithoutText = -3 };

constexpr int kMaxIdLength = sizeof CardRecord::id;
constexpr size_t kCardEventRoom = 200;

std::mutex cardMutex;  // guards card_num

// Runs on the NFC library's thread.
int onCard(kelv_nfc_chip*, const CardRecord* card, void*) {
    const int length = std::min<int>(card->id_len, kMaxIdLength);
    char id[2 * kMaxIdLength + 1] = "";
    for (int i = 0; i < length; ++i) std::snprintf(&id[2 * i], 3, "%02x", card->id[i]);

    const std::scoped_lock lock(cardMutex);
    std::snprintf(
        card_num, kCardEventRoom,
        R"({"card_type":%d,"id":"%s","id_len":%d,"type":%d,"timestamp":%lld,"monotonic_timestamp":%lld})",
        card->card_type, id, length, card->type, static_cast<long long>(card->timestamp),
        static_cast<long long>(card->monotonic_timestamp));
    return 0;
}

int tavrine_main() {
    if (const int code = nfc_init(); code < 0) {
        kelv_log(error, "nfc_init failed\n");
        return code;
    }
    kelv_nfc_cb_register(app_nfc_chip_handle, "nfc", onCard, 1, nullptr);
    return 0;
}

std::optional<std::string> takeCardEvent() {
    const std::scoped_lock lock(cardMutex);
    if (card_num[0] == '\0') return std::nullopt;
    std::string event(glue::textIn(card_num));
    card_num[0] = '\0';
    return event;
}

// Fills `bytes` from the start of `digits`; false when those are too few or not hexadecimal.
bool parseHex(std::string_view digits, std::span<uint8_t> bytes) {
    if (digits.size() < 2 * bytes.size()) return false;
    const char* pair = digits.data();
    for (uint8_t& byte : bytes) {
        if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2) return false;
        pair += 2;
    }
    return true;
}

std::optional<CardRecord> cardFromOptions(View options) {
    const int length = options["id_len"].int32();
    if (length < 0 || length > kMaxIdLength) return std::nullopt;
    CardRecord card{};
    card.id_len = length;
    const Value id = options["id"];
    if (id.isPresent() && !parseHex(id.text().view(), {card.id, card.id_len})) return std::nullopt;
    return card;
}

// A method's result: a text, or the code of a failure.
template <class T>
Value answer(const Args& args, T textOrCode) {
    return {args.context(), script::toScript(args.context(), textOrCode)};
}

Value read_card(const Args& args) {
    auto card = cardFromOptions(args[0]);
    if (!card || !app_nfc_chip_handle) return answer(args, kRefused);
    char text[TAVRINE_CARD_TEXT_SIZE] = "";
    const int code = tavrine_read_card(app_nfc_chip_handle, &*card, text);
    return code < 0 ? answer(args, code) : answer(args, glue::textIn(text));
}

Value generate_qrcode(const Args& args) {
    const View options = args[0];
    if (!options.isPresent()) {
        kelv_log(error, "generate_qrcode: 参数缺失");
        return answer(args, kRefused);
    }
    const Value values[] = {options["baseUrl"], options["mac"],      options["deviceUsage"], options["lon"],
                            options["lat"],     options["gpsRange"], options["useLocation"]};
    if (!std::ranges::all_of(values, &Value::isPresent)) {
        kelv_log(error,
                 "generate_qrcode: "
                 "base_url、mac、deviceUsage、lon、lat、gpsRange、useLocation、gpsRange、useLocation有缺失");
        return answer(args, kOptionMissing);
    }
    const auto& [baseUrl, mac, deviceUsage, lon, lat, gpsRange, useLocation] = values;
    const Text texts[] = {baseUrl.text(), mac.text(), deviceUsage.text(), lon.text(), lat.text()};
    if (!std::ranges::all_of(texts, &Text::data)) {
        kelv_log(error, "generate_qrcode: base_url、mac、device_usage、lon、lat字符串转换失败");
        return answer(args, kOptionWithoutText);
    }
    const int numbers[] = {gpsRange.int32(), useLocation.int32()};

    char text[256] = "";
    const int code =
        tavrine_generate_qrcode(texts[0].data(), texts[1].data(), texts[2].data(), texts[3].data(),
                                texts[4].data(), numbers[0], numbers[1], text, sizeof text);
    if (code == 0) return answer(args, glue::textIn(text));
    kelv_log(error, "tavrine_generate_qrcode调用失败");
    return answer(args, code);
}

Value process_qrcode(const Args& args) {
    if (!args[0].isPresent()) {
        kelv_log(error, "process_qrcode: 参数缺失");
        return answer(args, kRefused);
    }
    const Value value = args[0]["qrcodeData"];
    if (!value.isPresent()) {
        kelv_log(error, "process_qrcode: qrcode_data缺失");
        return answer(args, kOptionMissing);
    }
    const Text data = value.text();
    if (!data) {
        kelv_log(error, "process_qrcode: qrcode_data字符串转换失败");
        return answer(args, kOptionWithoutText);
    }

    char text[512] = "";
    const int code = tavrine_process_qrcode(data.data(), text, sizeof text);
    if (code == 0) return answer(args, glue::textIn(text));
    kelv_log(error, "tavrine_process_qrcode调用失败");
    return answer(args, code);
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<tavrine_main>("init", 0),
    method<takeCardEvent>("getCardNum", 0),
    method<read_card>("readCard", 1),
    method<generate_qrcode>("generateQrcode", 1),
    method<process_qrcode>("processQrcode", 1),
};

}  // namespace

KELV_EXPORT js_class_record tavrineClass = glue::plainClass<tavrineClass>("tavrineClass", kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    curCtx = ctx;
    return glue::createModule<tavrineClass>(ctx, name);
}
