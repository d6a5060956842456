#include "modules/common/callback.h"

#include <cstdio>

namespace kelv::glue {
namespace {

using script::Kept;
using script::Text;
using script::Value;
using script::View;

bool printText(View value, const char* label, const char* what) {
    const Text text = value.text();
    if (text) {
        std::printf("%s: %s\n", label, text.data());
    } else {
        std::printf("%s: <failed to get %s string>\n", label, what);
    }
    return static_cast<bool>(text);
}

void printProperty(View exception, const char* label, const char* key) {
    if (!exception.isObject()) return;
    if (const Value value = exception[key]; !value.isUndefined()) printText(value, label, key);
}

}  // namespace

std::shared_ptr<CallbackRecord> callbackFromOptions(View self, View options, const char* name) {
    if (!options.isObject()) return nullptr;
    const Value function = options["onMessage"];
    if (!function.isFunction()) return nullptr;
    return std::make_shared<CallbackRecord>(Kept(function), Kept(self), std::this_thread::get_id(), name);
}

// No JS_UpdateStackTop: this is always the script's own thread, where moving the top in a nested call would
// blind the engine's stack check.
Value callback_emit_this(const CallbackRecord& record, View self, std::span<JSValue> arguments) {
    JSContext* ctx = record.context();
    if (!ctx) return {nullptr, JS_UNDEFINED};
    const char* name = record.name;
    Value result(ctx, JS_Call(ctx, record.function.get().raw(), self.raw(),
                              static_cast<int>(arguments.size()), arguments.data()));
    if (result.isException()) {
        print_exception(ctx);
        std::printf("callback_emit_this func: %s excute error\n", name);
    }
    return result;
}

Value callback_emit(const CallbackRecord& record, std::string_view text) {
    JSContext* ctx = record.context();
    if (!ctx) return {nullptr, JS_UNDEFINED};
    const Value argument(ctx, script::toScript(ctx, text));
    JSValue arguments[] = {argument.raw()};
    return callback_emit_this(record, record.self.get(), arguments);
}

void print_exception(JSContext* ctx) {
    const Value exception(ctx, JS_GetException(ctx));
    if (!printText(exception, "Exception", "exception")) printProperty(exception, "Message", "message");
    printProperty(exception, "Stack", "stack");
    printProperty(exception, "Name", "name");
}

}  // namespace kelv::glue
