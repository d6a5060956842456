// Lets a script see the records that eid.so last gave the eID library, and call their transports as the
// library does. Every buffer is the script's own, and exactly as large as the room that goes with it.

#include "modules/common/class_record.h"
#include "platform/sim/eid/eid.h"

namespace {

using namespace kelv;
using script::Args;
using script::method;
using script::Value;

const sim::EidRecords& records = sim::lastEidRecords();

template <class... T>
Value arrayOf(const Args& args, const T&... items) {
    Value array = Value::array(args.context());
    uint32_t index = 0;
    (array.setAt(index++, items), ...);
    return array;
}

Value activeConfig(const Args& args) {
    const eid_active_config& config = records.active;
    return arrayOf(args, config.text1, config.text2, config.text3, config.text4);
}

Value readerConfig(const Args& args) {
    const eid_reader_config& config = records.reader;
    const auto& [a, b, c, d, e, f, g] = config.numbers;
    return arrayOf(args, config.text1, a, b, c, d, e, f, g, config.text2, config.text3, config.last_number,
                   records.io.nfc_selector);
}

Value service(const Args& args) {
    const eid_tcp_config& config = *records.io.service;
    return arrayOf(args, std::string_view(config.host) == KELV_EID_HOST, config.port, config.reserved,
                   config.receive_timeout_ms);
}

// (command, response, selector)
int apdu(const Args& args) {
    const auto command = args[0].bytes();
    const auto response = args[1].bytes();
    return records.io.apdu(command.data(), command.size(), response.data(), response.size(), args.int32(2));
}

// (operation, buffer, withoutService)
int tcp(const Args& args) {
    const auto buffer = args[1].bytes();
    return records.io.tcp(args.int32(0), buffer.data(), buffer.size(), buffer.data(), buffer.size(),
                          args[2].truthy() ? nullptr : records.io.service);
}

// (url, body): the result, the stored length and the text.
Value http(const Args& args) {
    const script::Text url = args.text(0);
    const script::Text body = args.text(1);
    const eid_http_call call{url.data(), body.data(), static_cast<int32_t>(body.size()), 60'000};
    eid_http_answer answer{};
    const int result = records.active.http(nullptr, &call, &answer);
    return arrayOf(args, result, answer.length, answer.data);
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<activeConfig>("activeConfig", 0),
    method<readerConfig>("readerConfig", 0),
    method<service>("service", 0),
    method<apdu>("apdu", 3),
    method<tcp>("tcp", 3),
    method<http>("http", 2),
};

}  // namespace

js_class_record probeClass = glue::plainClass<probeClass>("probeClass", kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return glue::createModule<probeClass>(ctx, name);
}
