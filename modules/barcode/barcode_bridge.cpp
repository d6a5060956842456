// barcodeClass: scans barcodes and QR codes. Every object works the same scanner.

#include <cstring>

#include "modules/barcode/events.h"
#include "modules/barcode/scanner.h"
#include "modules/common/class_record.h"
#include "script/kept.h"

extern KELV_EXPORT js_class_record barcode_class;

namespace kelv::barcode {
namespace {

using script::Args;
using script::Kept;
using script::method;
using script::Value;

// By thread, so that a worker can never touch a function of another runtime.
thread_local Immortal<Kept> g_on_barcode_detected_fn;

Value init(const Args& args) {
    const char* failure = startScanner();
    return {args.context(), failure ? JS_ThrowInternalError(args.context(), "%s", failure) : JS_UNDEFINED};
}

void deinit() {
    if (!stopScanner()) return;
    g_on_barcode_detected_fn->reset();
    clear_barcode_event_queue();
    std::puts("[DEBUG] Barcode scanner deinitialized successfully");
}

Value setCallback(const Args& args) {
    JSContext* ctx = args.context();
    if (!args[0].isFunction()) return {ctx, JS_ThrowTypeError(ctx, "Expected a function")};
    *g_on_barcode_detected_fn = Kept(args[0]);
    return {ctx, JS_UNDEFINED};
}

// Takes a reference of its own, since the callback may replace or release itself.
Value deliver(const BarcodeEvent& event, Value callback) {
    JSContext* ctx = callback.context();
    const char* text = event.data.get();
    Value data(ctx, JS_NewArrayBufferCopy(ctx, reinterpret_cast<const uint8_t*>(text), std::strlen(text)));
    if (data.isException()) return data;
    JSValue arguments[] = {data.raw(), JS_NewInt32(ctx, event.type), JS_NewInt32(ctx, event.quality),
                           JS_NewInt32(ctx, event.timestamp)};
    return {ctx, JS_Call(ctx, callback.raw(), JS_UNDEFINED, std::size(arguments), arguments)};
}

Value loop(const Args& args) {
    while (const Event event = dequeue_barcode_event()) {
        const Kept& callback = *g_on_barcode_detected_fn;
        if (callback && deliver(*event, callback.get()).isException()) return script::thrown(args.context());
    }
    return {args.context(), JS_UNDEFINED};
}

void barcode_finalizer(JSRuntime*, JSValue) { clear_barcode_event_queue(); }

constexpr auto barcode_constructor = glue::construct<barcode_class>;

constexpr JSCFunctionListEntry barcode_class_funcs[] = {
    method<init>("init", 0),
    method<deinit>("deinit", 0),
    method<setCallback>("setCallback", 1),
    method<loop>("loop", 0),
};

}  // namespace
}  // namespace kelv::barcode

using namespace kelv;

// No gc_mark: the callback is held once however many objects there are, so its Kept marks it, not they.
js_class_record barcode_class{
    .id = 0,
    .reserved = 0,
    .definition = {"barcodeClass", barcode::barcode_finalizer, nullptr, nullptr, nullptr},
    .constructor = barcode::barcode_constructor,
    .constructorLength = 0,
    .listSize = std::size(barcode::barcode_class_funcs),
    .list = barcode::barcode_class_funcs,
};

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return glue::createModule<barcode_class, glue::ListSize::entries>(ctx, name);
}
