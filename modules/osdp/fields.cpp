#include "modules/osdp/fields.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#define FIELD(record, member, ...) Field(#member, (record).member __VA_OPT__(, ) __VA_ARGS__)

namespace kelv::osdp {
namespace {

static_assert(std::endian::native == std::endian::little, "a field is the first bytes of a 32-bit number");

template <class Record>
Body withData(const char* key, Record& record, Fields fields) {
    fields.push_back(FIELD(record, length, sizeof record.data));
    return {key, std::move(fields), record.data, static_cast<size_t>(record.length)};
}

template <class Record>
Body manufacturerBody(const char* key, Record& record) {
    return withData(key, record, {FIELD(record, vendor_code), FIELD(record, command)});
}

Body statusBody(osdp_status_report& status) {
    return {"status", {FIELD(status, type), FIELD(status, nr_entries), FIELD(status, mask)}};
}

Body cardBody(osdp_event_cardread& card) {
    const size_t length = static_cast<unsigned>(card.length);
    const bool countsBits = numberIn(card.format) != OSDP_CARD_FMT_ASCII;
    return {"cardread",
            {FIELD(card, reader_no), FIELD(card, format), FIELD(card, direction),
             FIELD(card, length, sizeof card.data * CHAR_BIT)},
            card.data,
            countsBits ? (length + CHAR_BIT - 1) / CHAR_BIT : length};
}

}  // namespace

int64_t Field::get() const {
    uint32_t bits = 0;
    std::memcpy(&bits, member_, size_);
    return signed_ ? int64_t{static_cast<int32_t>(bits)} : int64_t{bits};
}

void Field::set(int32_t value) const { std::memcpy(member_, &value, size_); }

Fields fieldsOf(osdp_pd_info_t& info) {
    return {FIELD(info, baud_rate), FIELD(info, address), FIELD(info, flags)};
}

Fields fieldsOf(osdp_pd_id& id) {
    return {FIELD(id, version), FIELD(id, model), FIELD(id, vendor_code), FIELD(id, serial_number),
            FIELD(id, firmware_version)};
}

Fields fieldsOf(osdp_pd_cap& cap) {
    return {FIELD(cap, function_code), FIELD(cap, compliance_level), FIELD(cap, num_items)};
}

Fields fieldsOf(osdp_channel& channel) { return {FIELD(channel, id)}; }

Fields fieldsOf(osdp_cmd_led_params& params) {
    return {FIELD(params, control_code), FIELD(params, on_count),  FIELD(params, off_count),
            FIELD(params, on_color),     FIELD(params, off_color), FIELD(params, timer_count)};
}

Body bodyOf(osdp_cmd& command) {
    switch (numberIn(command.id)) {
        case OSDP_CMD_OUTPUT: {
            auto& output = command.output;
            return {"output",
                    {FIELD(output, output_no), FIELD(output, control_code), FIELD(output, timer_count)}};
        }
        case OSDP_CMD_LED:
            return {"led", {FIELD(command.led, reader), FIELD(command.led, led_number)}};
        case OSDP_CMD_BUZZER: {
            auto& buzzer = command.buzzer;
            return {"buzzer",
                    {FIELD(buzzer, reader), FIELD(buzzer, control_code), FIELD(buzzer, on_count),
                     FIELD(buzzer, off_count), FIELD(buzzer, rep_count)}};
        }
        case OSDP_CMD_TEXT: {
            auto& text = command.text;
            return withData("text", text,
                            {FIELD(text, reader), FIELD(text, control_code), FIELD(text, temp_time),
                             FIELD(text, offset_row), FIELD(text, offset_col)});
        }
        case OSDP_CMD_KEYSET:
            return withData("keyset", command.keyset, {FIELD(command.keyset, type)});
        case OSDP_CMD_COMSET:
            return {"comset", {FIELD(command.comset, address), FIELD(command.comset, baud_rate)}};
        case OSDP_CMD_MFG:
            return manufacturerBody("mfg", command.mfg);
        case OSDP_CMD_FILE_TX:
            return {"file_tx", {FIELD(command.file_tx, id), FIELD(command.file_tx, flags)}};
        case OSDP_CMD_STATUS:
            return statusBody(command.status);
        default:
            return {};
    }
}

Body bodyOf(osdp_event& event) {
    switch (numberIn(event.type)) {
        case OSDP_EVENT_CARDREAD:
            return cardBody(event.cardread);
        case OSDP_EVENT_KEYPRESS:
            return withData("keypress", event.keypress, {FIELD(event.keypress, reader_no)});
        case OSDP_EVENT_MFGREP:
            return manufacturerBody("mfgrep", event.mfgrep);
        case OSDP_EVENT_STATUS:
            return statusBody(event.status);
        default:
            return {};
    }
}

size_t Body::setData(std::span<const uint8_t> bytes) const {
    const size_t count = std::min(bytes.size(), data.size());
    std::fill(std::copy_n(bytes.begin(), count, data.begin()), data.end(), 0);
    return count;
}

size_t Body::setData(const script::Text& text) const {
    return setData({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string Body::dataAsText() const { return {data.begin(), std::ranges::find(data, 0)}; }

bool readFields(const Fields& fields, script::View options, Accept accept) {
    bool withinLimits = true;
    for (const Field& field : fields) {
        const script::Value value = options[field.key];
        if (accept == Accept::numbers ? !value.isNumber() : !value.isPresent()) continue;
        const int32_t number = value.int32();
        field.set(number);
        if (field.limit && static_cast<uint32_t>(number) > *field.limit) withinLimits = false;
    }
    return withinLimits;
}

std::string describe(const Fields& fields, const char* sign, const char* scope) {
    std::string text;
    for (const Field& field : fields) {
        if (!text.empty()) text += ", ";
        text.append(scope).append(field.key).append(sign) +=
            std::to_string(static_cast<int32_t>(field.get()));
    }
    return text;
}

script::Value toObject(JSContext* ctx, const Fields& fields) {
    script::Value object = script::Value::object(ctx);
    for (const Field& field : fields) object.set(field.key, field.get());
    return object;
}

}  // namespace kelv::osdp
