// A device module made of nothing but the glue.

#include "modules/common/callback.h"
#include "modules/common/class_record.h"
#include "modules/common/log.h"
#include "modules/common/queue.h"

namespace {

using namespace kelv;
using script::Args;
using script::method;

constexpr char kQueue[] = "probeQueue";
char twinQueue[] = "probeQueue";
using Queue = glue::QueueMethods<kQueue>;

std::shared_ptr<glue::CallbackRecord> callback;

int push(const Args& args) {
    return msgPushFormat(args[1].truthy() ? twinQueue : kQueue, "%s", args.text(0).data());
}

void listen(script::View self, const Args& args) {
    callback = glue::callbackFromOptions(self, args[0], "*Probe");
}

void emit(const Args& args) { glue::callback_emit(*std::shared_ptr(callback), args.text(0).view()); }

void emitFromThread() {
    std::thread([] { glue::callback_emit(*callback, "from a thread"); }).join();
}

void writeLines() {
    kelv_log(error, "code %d\n", 7);
    kelv_log(warn, "w\n");
    kelv_log(info, "i\n");
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<push>("push", 2),
    method<listen>("listen", 1),
    method<emit>("emit", 1),
    method<emitFromThread>("emitFromThread", 0),
    method<writeLines>("writeLines", 0),
    Queue::receive,
    Queue::isEmpty,
    Queue::size,
};

}  // namespace

KELV_EXPORT js_class_record probeClass = glue::plainClass<probeClass>("probeClass", kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return glue::createModule<probeClass>(ctx, name);
}
