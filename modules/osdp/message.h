#pragma once

#include <kelv/owners.h>
#include <kelv/zwjson.h>

#include "modules/common/callback.h"
#include "modules/osdp/fields.h"

namespace kelv::osdp {

// The JSON text that tells a script of an event or a command. Members keep the order in which they are added.
class Message {
public:
    void add(const char* key, int64_t number);
    void add(const char* key, const std::string& text);
    void add(const char* key, const Fields& nested);
    void add(const Fields& fields);
    // "data": at most `textLimit` of the bytes, as text. Where that text is not the bytes, the message ends
    // with all of them in "data_hex".
    void addData(std::span<const uint8_t> bytes, size_t textLimit = SIZE_MAX);

    // False, and no call, when any part of the text could not be made. Shares the record, which the script's
    // function may replace.
    bool deliver(std::shared_ptr<glue::CallbackRecord> record);

private:
    using Item = Owned<zwJSON, zwJSON_Delete>;
    void addItem(const char* key, Item item);

    Item object_{zwJSON_CreateObject()};  // null after any failure
    std::string dataHex_;
};

// Lower case, two digits a byte.
std::string toHex(std::span<const uint8_t> bytes);

}  // namespace kelv::osdp
