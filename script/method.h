#pragma once

#include <optional>

#include "script/value.h"

namespace kelv::script {

// One entry of a method table. QuickJS's own JS_CFUNC_DEF does not compile as C++.
constexpr JSCFunctionListEntry method(const char* name, int length, JSCFunction* function) {
    return {name,
            JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE,
            JS_DEF_CFUNC,
            0,
            {.func = {static_cast<uint8_t>(length), JS_CFUNC_generic, {.generic = function}}}};
}

// What a method hands to the script when it has thrown.
inline Value thrown(JSContext* ctx) { return {ctx, JS_EXCEPTION}; }

namespace detail {

template <class T>
JSValue resultOf(JSContext* ctx, T&& result) {
    return toScript(ctx, std::forward<T>(result));
}

template <class T>
JSValue resultOf(JSContext* ctx, std::optional<T>&& result) {
    return result ? toScript(ctx, std::move(*result)) : JS_NULL;
}

template <auto Function>
auto invoke(const Args& args, JSValueConst self) {
    if constexpr (std::is_invocable_v<decltype(Function), View, const Args&>) {
        return Function(View(args.context(), self), args);
    } else if constexpr (std::is_invocable_v<decltype(Function), const Args&>) {
        return Function(args);
    } else {
        return Function();
    }
}

}  // namespace detail

// The engine's calling convention around Function(), Function(args) or Function(self, args). The result goes
// through toScript; none gives undefined, and an empty optional gives null.
template <auto Function>
JSValue native(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
    const Args args(ctx, argc, argv);
    if constexpr (std::is_void_v<decltype(detail::invoke<Function>(args, self))>) {
        detail::invoke<Function>(args, self);
        return JS_UNDEFINED;
    } else {
        return detail::resultOf(ctx, detail::invoke<Function>(args, self));
    }
}

template <auto Function>
constexpr JSCFunctionListEntry method(const char* name, int length) {
    return method(name, length, native<Function>);
}

}  // namespace kelv::script
