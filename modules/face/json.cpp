#include "modules/face/json.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

namespace kelv::face {
namespace {

// The length of the character at the start of `text`, or 0 when it is broken. The engine lets a stray byte
// swallow the one after it, which may be a closing quote.
size_t characterLength(std::string_view text) {
    const size_t length = std::countl_one(static_cast<uint8_t>(text[0]));
    if (length == 0) return 1;
    if (length == 1 || length > 4 || length > text.size()) return 0;
    return std::ranges::all_of(text.substr(1, length - 1), [](uint8_t byte) { return byte >> 6 == 2; })
               ? length
               : 0;
}

}  // namespace

JsonWriter& JsonWriter::key(std::string_view name) {
    text(name);
    json_ += ':';
    afterValue_ = false;
    return *this;
}

JsonWriter& JsonWriter::text(std::string_view value) {
    literal("\"");
    while (!value.empty()) {
        const uint8_t first = value[0];
        const size_t length = characterLength(value);
        if (length == 0) {
            json_ += "\\ufffd";
        } else if (first < ' ') {
            json_ += {'\\', 'u', '0', '0', "01"[first >> 4], "0123456789abcdef"[first & 15]};
        } else {
            if (first == '"' || first == '\\') json_ += '\\';
            json_ += value.substr(0, length);
        }
        value.remove_prefix(std::max<size_t>(length, 1));
    }
    return close('"');
}

// Unlike printf, to_chars never takes a decimal comma from the host's locale.
JsonWriter& JsonWriter::decimal(float value) {
    char digits[64];
    return literal({digits, std::to_chars(digits, std::end(digits), value, std::chars_format::fixed, 6).ptr});
}

JsonWriter& JsonWriter::literal(std::string_view value) {
    if (afterValue_) json_ += ',';
    json_ += value;
    afterValue_ = true;
    return *this;
}

JsonWriter& JsonWriter::open(char bracket) {
    literal({&bracket, 1});
    afterValue_ = false;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    json_ += bracket;
    afterValue_ = true;
    return *this;
}

}  // namespace kelv::face
