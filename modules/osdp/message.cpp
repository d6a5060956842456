#include "modules/osdp/message.h"

#include <algorithm>
#include <bit>

namespace kelv::osdp {
namespace {

// The length of the well-formed UTF-8 character that `bytes` begins with, or 0.
size_t characterLength(std::span<const uint8_t> bytes) {
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const size_t length = std::countl_one(bytes[0]);
    if (length == 0) return 1;
    if (length == 1 || length > 4 || length > bytes.size()) return 0;
    char32_t code = bytes[0] & (0x7F >> length);
    for (const uint8_t byte : bytes.subspan(1, length - 1)) {
        if ((byte & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte & 0x3F);
    }
    const bool isSurrogate = code >= 0xD800 && code <= 0xDFFF;
    return code >= kSmallest[length] && code <= 0x10FFFF && !isSurrogate ? length : 0;
}

// Up to the first zero, with the replacement character for each byte that is not UTF-8.
std::string toText(std::span<const uint8_t> bytes) {
    std::string text;
    while (!bytes.empty() && bytes[0] != 0) {
        const size_t length = characterLength(bytes);
        text += length ? std::string_view(reinterpret_cast<const char*>(bytes.data()), length) : "\uFFFD";
        bytes = bytes.subspan(std::max<size_t>(length, 1));
    }
    return text;
}

}  // namespace

std::string toHex(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    return hex;
}

void Message::addItem(const char* key, Item item) {
    if (!item) object_.reset();
    if (object_) zwJSON_AddItemToObject(object_.get(), key, item.release());
}

void Message::add(const char* key, int64_t number) {
    addItem(key, Item(zwJSON_CreateNumber(static_cast<double>(number))));
}

void Message::add(const char* key, const std::string& text) {
    addItem(key, Item(zwJSON_CreateString(text.c_str())));
}

void Message::add(const char* key, const Fields& nested) {
    Message inner;
    inner.add(nested);
    addItem(key, std::move(inner.object_));
}

void Message::add(const Fields& fields) {
    for (const Field& field : fields) add(field.key, field.get());
}

void Message::addData(std::span<const uint8_t> bytes, size_t textLimit) {
    const std::string text = toText(bytes.first(std::min(bytes.size(), textLimit)));
    add("data", text);
    if (!std::ranges::equal(text, bytes, {}, [](char letter) { return static_cast<uint8_t>(letter); })) {
        dataHex_ = toHex(bytes);
    }
}

bool Message::deliver(std::shared_ptr<glue::CallbackRecord> record) {
    if (!dataHex_.empty()) add("data_hex", dataHex_);
    const Malloced<char> text(object_ ? zwJSON_PrintUnformatted(object_.get()) : nullptr);
    object_.reset();
    if (text && record) glue::callback_emit(*record, text.get());
    return text != nullptr;
}

}  // namespace kelv::osdp
