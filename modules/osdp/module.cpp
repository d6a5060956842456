// osdp.so: the class, and the methods that serve both roles.

#include <mutex>

#include "modules/common/class_record.h"
#include "modules/common/queue.h"
#include "modules/osdp/link.h"
#include "modules/osdp/methods.h"

namespace kelv::osdp {
namespace {

constexpr char kQueueName[] = "osdpQueue";
using Queue = glue::QueueMethods<kQueueName>;

int processLog(const char*) { return 0; }

void logCallback(int, const char*, unsigned long, const char*) {}

bool osdpLoggerInit(const Args& args) {
    const script::Text name = args.text(0);
    osdp_logger_init(name ? name.data() : "", args.int32(1), processLog);
    return true;
}

bool osdpSetLogCallback() {
    osdp_set_log_callback(logCallback);
    return true;
}

// Null for an unknown handle: as a mask, -1 would say that every device is online and secure.
template <auto Query>
std::optional<int> statusMask(const Args& args) {
    const auto link = findInEitherRole(args.int32(0));
    if (!link) return std::nullopt;
    uint8_t mask = 0;
    Query(link.get(), &mask);
    return mask;
}

// Workers share the module, and LibOSDP has global state of its own. Recursive, because callbacks and getters
// may call methods.
std::recursive_mutex mutex;

template <auto Function>
constexpr JSCFunctionListEntry method(const char* name, int length) {
    return script::method(name, length, [](JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
        const std::scoped_lock lock(mutex);
        return script::native<Function>(ctx, self, argc, argv);
    });
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<osdpCpSetup>("osdpCpSetup", 0),
    method<osdpCpRefresh>("osdpCpRefresh", 0),
    method<osdpCpSendCommand>("osdpCpSendCommand", 2),
    method<osdpCpSetEventCallback>("osdpCpSetEventCallback", 0),
    method<osdpCpTeardown>("osdpCpTeardown", 0),
    method<osdpCpFlushCommands>("osdpCpFlushCommands", 0),
    method<osdpCpGetPdId>("osdpCpGetPdId", 0),
    method<osdpCpGetCapability>("osdpCpGetCapability", 0),
    method<osdpCpModifyFlag>("osdpCpModifyFlag", 0),
    method<osdpPdSetup>("osdpPdSetup", 0),
    method<osdpPdRefresh>("osdpPdRefresh", 0),
    method<osdpPdSetCommandCallback>("osdpPdSetCommandCallback", 0),
    method<osdpPdTeardown>("osdpPdTeardown", 0),
    method<osdpPdFlushEvents>("osdpPdFlushEvents", 0),
    method<osdpPdNotifyEvent>("osdpPdNotifyEvent", 0),
    method<osdpPdSetCapabilities>("osdpPdSetCapabilities", 0),
    method<osdpLoggerInit>("osdpLoggerInit", 0),
    method<osdpSetLogCallback>("osdpSetLogCallback", 0),
    method<osdp_get_version>("osdpGetVersion", 0),
    method<osdp_get_source_info>("osdpGetSourceInfo", 0),
    method<statusMask<osdp_get_status_mask>>("osdpGetStatusMask", 0),
    method<statusMask<osdp_get_sc_status_mask>>("osdpGetScStatusMask", 0),
    method<osdpFileRegisterOps>("osdpFileRegisterOps", 0),
    method<osdpGetFileTxStatus>("osdpGetFileTxStatus", 0),
    Queue::receive,
    Queue::isEmpty,
    Queue::size,
};

}  // namespace
}  // namespace kelv::osdp

KELV_EXPORT js_class_record osdpClass = kelv::glue::plainClass<osdpClass>("osdpClass", kelv::osdp::kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return kelv::glue::createModule<osdpClass>(ctx, name);
}
