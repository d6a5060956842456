#include "modules/udp/delivery.h"

#include <atomic>

#include "modules/udp/inbox.h"
#include "script/method.h"

namespace kelv::udp {
namespace {

using script::Value;

// QuickJS's event loop has no native interface, so a little script joins it. The read handler gives prompt
// delivery, but the loop looks at descriptors only when no timer is due; timers take turns, so one of our own
// gets through however busy the script's are. A host without "os" is left to the udp methods.
// "background" tells a host that knows it not to keep a finished script alive for these two.
constexpr std::string_view kWatcher = R"js(
(descriptor, deliver, keepWatching) => import("os").then((os) => {
    function tick() {
        deliver();
        if (keepWatching()) os.setTimeout(tick, 10);
        else os.setReadHandler(descriptor, null);
    }
    tick.background = deliver.background = true;
    os.setReadHandler(descriptor, deliver);
    os.setTimeout(tick, 0);
}).catch(() => {})
)js";

Immortal<Inbox> inbox;
std::atomic<int> openChannels = 0;

// Kept by each script thread for itself, because no other may release its values.
thread_local std::shared_ptr<glue::CallbackRecord> UDPCallback;
thread_local bool delivering = false;
thread_local JSContext* watcher = nullptr;

void deliver() {
    if (delivering) return;
    const auto batch = inbox->take();
    if (!batch) return;
    delivering = true;
    for (const std::string& datagram : batch->datagrams) {
        glue::callback_emit(*std::shared_ptr(UDPCallback), datagram);
    }
    delivering = false;
    if (batch->dropped) {
        std::fprintf(stderr, "udp: receive queue overflow, %zu datagrams dropped\n", batch->dropped);
    }
}

bool expectsDatagrams() { return inbox->isMine() && (openChannels > 0 || !inbox->isEmpty()); }

bool keepWatching() {
    if (!expectsDatagrams()) watcher = nullptr;
    return watcher != nullptr;
}

void startWatching(JSContext* ctx) {
    watcher = ctx;
    const Value start(ctx, JS_Eval(ctx, kWatcher.data(), kWatcher.size(), "udp", JS_EVAL_TYPE_GLOBAL));
    if (start.isException()) return glue::print_exception(ctx);
    const Value onReady(ctx, JS_NewCFunction(ctx, script::native<deliver>, "deliver", 0));
    const Value onTick(ctx, JS_NewCFunction(ctx, script::native<keepWatching>, "keepWatching", 0));
    JSValue arguments[] = {JS_NewInt32(ctx, inbox->descriptor()), onReady.raw(), onTick.raw()};
    if (Value(ctx, JS_Call(ctx, start.raw(), JS_UNDEFINED, std::size(arguments), arguments)).isException()) {
        glue::print_exception(ctx);
    }
}

void forgetContext(JSContext* ctx) {
    if (watcher == ctx) watcher = nullptr;
    if (UDPCallback->context() == ctx) inbox->release();
}

}  // namespace

int callbackFunc(const char* text, int, void*) {
    inbox->post(text);
    return 0;
}

void listen(std::shared_ptr<glue::CallbackRecord> record) {
    script::atContextEnd(record->context(), forgetContext);
    UDPCallback.swap(record);
    inbox->claim();
}

void countChannels(int change) { openChannels += change; }

void serve() {
    deliver();
    if (!watcher && expectsDatagrams()) startWatching(UDPCallback->context());
}

}  // namespace kelv::udp
