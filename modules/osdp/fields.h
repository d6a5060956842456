#pragma once

#include <osdp.h>

#include <optional>
#include <string>
#include <vector>

#include "script/value.h"

// LibOSDP's records as lists of named numbers. One list serves to read a script's options, to print a line
// and to build a JSON text.
namespace kelv::osdp {

// Refers to an integer or enum member. Its bytes are copied, never assigned: scripts and peers put values
// into LibOSDP's enums that C++ does not allow there.
class Field {
public:
    template <class T>
    Field(const char* name, T& member, std::optional<uint32_t> most = std::nullopt)
        : key(name), limit(most), member_(&member), size_(sizeof member), signed_(std::is_signed_v<T>) {
        static_assert(sizeof member == sizeof(int32_t) || std::is_unsigned_v<T>);
    }

    int64_t get() const;
    void set(int32_t value) const;  // keeps the low bits

    const char* key;
    std::optional<uint32_t> limit;  // of a length: what its data field can hold

private:
    void* member_;
    size_t size_;
    bool signed_;
};

using Fields = std::vector<Field>;

template <class Enum>
int64_t numberIn(Enum& member) {
    return Field("", member).get();
}

Fields fieldsOf(osdp_pd_info_t& info);
Fields fieldsOf(osdp_pd_id& id);
Fields fieldsOf(osdp_pd_cap& cap);
Fields fieldsOf(osdp_channel& channel);
Fields fieldsOf(osdp_cmd_led_params& params);

// The member of a command's or an event's union that is in use; empty for an unknown kind.
struct Body {
    const char* key = "";  // of its sub-object in a script's options
    Fields fields;
    std::span<uint8_t> data = {};
    size_t dataLength = 0;  // as the record stands, in bytes; a script's may exceed `data`

    std::span<uint8_t> usedData() const { return data.first(std::min(dataLength, data.size())); }
    // Replaces the data with as many of the bytes as fit, and returns how many those are.
    size_t setData(std::span<const uint8_t> bytes) const;
    size_t setData(const script::Text& text) const;
    std::string dataAsText() const;  // up to the first zero byte
};

Body bodyOf(osdp_cmd& command);
Body bodyOf(osdp_event& event);

enum class Accept { numbers, anythingPresent };

// Sets each field that `options` has a key for. False when a value is beyond its field's limit.
bool readFields(const Fields& fields, script::View options, Accept accept = Accept::numbers);

// "a=1, b=2" for the sign "=", with `scope` in front of each key.
std::string describe(const Fields& fields, const char* sign, const char* scope = "");

script::Value toObject(JSContext* ctx, const Fields& fields);

}  // namespace kelv::osdp
