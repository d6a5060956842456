#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "lvgl/ui/basic/component.h"
#include "lvgl/ui/basic/limits.h"
#include "lvgl/ui/basic/memory.h"
#include "lvgl/ui/basic/tree.h"
#include "lvgl/ui/basic/values.h"
#include "script/method.h"

// Makes a script method of a C or C++ function. Its parameter types say how the arguments are converted, and
// a call whose arguments lead nowhere (no record, a deleted object, no text) is refused: it does nothing and
// gives undefined.
//
//     Bar::method<lv_bar_set_range>("lvBarSetRange", 2)
namespace kelv::ui {

// Options of a method, to be OR-ed.
enum : unsigned {
    kChecked = 1 << 0,    // refuse an argument that is not of its parameter's kind
    kTruthy = 1 << 1,     // bool and lv_anim_enable_t go by truthiness, not by the integer value
    kRawColor = 1 << 2,   // lv_color_t is a number's 32 bits, not an opaque number or a NativeColor
    kZeroOrOne = 1 << 3,  // a bool result is the integer 0 or 1

    // What happens while LVGL is interrupted (see runtime.h). Without any of these, a component's method that
    // has no result is taken to change something, and all else runs at once.
    kChanges = 1 << 4,  // it is postponed, and gives undefined
    kAtOnce = 1 << 5,
    kInTurn = 1 << 6,   // it runs at once, unless it would overtake a postponed call
    kCreates = 1 << 7,  // it has a result to give, so it runs at once, but not while LVGL draws or measures

    kHasThis = 1 << 8,
    kGuardsItself = 1 << 9,  // it keeps what it needs meanwhile itself: it deletes or moves its object
    kScrolls = 1 << 10,      // it ends with the events of its scroll, so their listeners may delete at once
    kOwnParts = 1 << 11,     // a widget's method that sees itself that the parts which it needs are whole
};

// Parameter types for arguments that the function reads itself. Each refuses all but its own kind; a plain
// View takes anything, and `const Args&` stands for all arguments. Reading them can run script code that
// calls other methods, so read first and look at the widget afterwards.
struct Passed : View {};
struct Function : View {};
struct Object : View {};
struct Array : View {};

// A parameter type for a text, or null for none.
struct OptionalText {
    const char* text;
};

// The elements of an array or the like, each through `convert`. None if there are more than LVGL can count.
template <class Convert>
auto readArray(View array, Convert convert)
    -> std::optional<std::vector<std::invoke_result_t<Convert, View>>> {
    const int length = array.length();
    if (length > kMaxArrayLength) return std::nullopt;
    std::vector<std::invoke_result_t<Convert, View>> elements;
    for (int index = 0; index < length; ++index) elements.push_back(std::invoke(convert, array.at(index)));
    return elements;
}

// None if an element has no text, or they are too many or too long.
std::optional<std::vector<std::string>> readTexts(View array);

template <class Range>
Value newArray(const Range& elements) {
    Value array = Value::array(mainCtx);
    for (uint32_t index = 0; const auto& element : elements) array.setAt(index++, element);
    return array;
}

// A plain object of integers, such as newFields({{"x", 1}, {"y", 2}}).
Value newFields(std::initializer_list<std::pair<const char*, int32_t>> fields);

namespace detail {

struct Call {
    Args args;
    JSValueConst self;
    JSCFunction* entry;
    const JSClassID* selfClass;  // null for a base method

    View operator[](int index) const { return index < 0 ? View(args.context(), self) : args[index]; }
    void postpone() const;
};

// One argument in two steps: the constructor may run script code, and usable() is asked after all of that.
template <class T, unsigned options>
struct Argument {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
    static constexpr bool kYesOrNo = std::is_same_v<T, bool> || std::is_same_v<T, lv_anim_enable_t>;

    static bool accepts(View value) { return std::is_same_v<T, bool> ? value.isBoolean() : value.isNumber(); }
    Argument(const Call& call, int index)
        : number(kYesOrNo && options & kTruthy ? call[index].truthy() : call[index].int32()) {}
    bool usable() const { return true; }
    T get() const { return static_cast<T>(number); }

    int32_t number;
};

template <unsigned options>
struct Argument<const char*, options> {
    static bool accepts(View value) { return value.isString(); }
    Argument(const Call& call, int index) : text(call[index].text()) {}
    bool usable() const { return text && text.size() <= kMaxTextSize; }
    const char* get() const { return text.data(); }

    script::Text text;
};

template <unsigned options>
struct Argument<OptionalText, options> : Argument<const char*, options> {
    Argument(const Call& call, int index)
        : Argument<const char*, options>(call, index), isNull(call[index].isNull()) {}
    OptionalText get() const { return {isNull ? nullptr : this->text.data()}; }

    bool isNull;
};

template <unsigned options>
struct Argument<lv_color_t, options> {
    static bool accepts(View) { return true; }
    Argument(const Call& call, int index)
        : color(options & kRawColor ? lv_color_t{.full = uint32_t(call[index].int32())}
                                    : colorOf(call[index])) {}
    bool usable() const { return color.has_value(); }
    lv_color_t get() const { return *color; }

    std::optional<lv_color_t> color;
};

template <unsigned options>
struct Argument<BasicComponent&, options> {
    static bool accepts(View) { return true; }
    Argument(const Call& call, int index)
        : component(componentOf(call[index])), ownMethod(index < 0 && call.selfClass) {
        if (ownMethod && component && component->classId != *call.selfClass) component = nullptr;
    }
    // A widget's own methods need its parts.
    bool usable() const {
        const lv_obj_t* object = component ? component->obj() : nullptr;
        return object && !isBeingBuilt(object) &&
               !(ownMethod && !(options & kOwnParts) && isPartlyFreed(object) && methodsReachParts(object));
    }
    BasicComponent& get() const { return *component; }

    BasicComponent* component;
    bool ownMethod;
};

template <class T, unsigned options>
requires std::is_same_v<const T, const lv_obj_t>
struct Argument<T*, options> : Argument<BasicComponent&, options> {
    using Argument<BasicComponent&, options>::Argument;
    T* get() const { return this->component->obj(); }
};

template <std::derived_from<Record> T, unsigned options>
struct Argument<T&, options> {
    static bool accepts(View) { return true; }
    Argument(const Call& call, int index) : record(recordOf<std::remove_const_t<T>>(call[index])) {}
    bool usable() const { return record; }
    T& get() const { return *record; }

    T* record;
};

template <std::derived_from<View> T, unsigned options>
struct Argument<T, options> {
    static bool accepts(View) { return true; }
    Argument(const Call& call, int index) : value{call[index]}, passed(index < call.args.count()) {}
    bool usable() const {
        if constexpr (std::is_same_v<T, Function>) return value.isFunction();
        if constexpr (std::is_same_v<T, Object>) return value.isObject();
        if constexpr (std::is_same_v<T, Array>) return value.isArray();
        return passed || std::is_same_v<T, View>;
    }
    T get() const { return value; }

    T value;
    bool passed;
};

template <unsigned options>
struct Argument<const Args&, options> {
    static bool accepts(View) { return true; }
    Argument(const Call& call, int) : args(call.args) {}
    bool usable() const { return true; }
    const Args& get() const { return args; }

    const Args& args;
};

// Integers come out as signed 32-bit ones. No text, no object and an empty optional give undefined.
template <unsigned options, class T>
JSValue resultOf(JSContext* ctx, T result) {
    if constexpr (std::is_same_v<T, bool> && !(options & kZeroOrOne)) {
        return JS_NewBool(ctx, result);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return JS_NewInt32(ctx, static_cast<int32_t>(result));
    } else if constexpr (std::is_same_v<T, lv_color_t>) {
        return JS_NewInt32(ctx, static_cast<int32_t>(result.full));
    } else if constexpr (std::is_same_v<T, lv_point_t>) {
        return newFields({{"x", result.x}, {"y", result.y}}).release();
    } else if constexpr (std::is_same_v<T, lv_obj_t*>) {
        // An object that a listener freed while LVGL holds its memory is gone for scripts.
        return result && !isWithinHeldObject(result) ? wrapLvObj(result).release() : JS_UNDEFINED;
    } else if constexpr (requires { result.has_value(); }) {
        return result ? resultOf<options>(ctx, std::move(*result)) : JS_UNDEFINED;
    } else {
        return script::toScript(ctx, std::move(result));
    }
}

template <class First = void, class...>
inline constexpr bool kActsOnComponent =
    std::is_same_v<First, lv_obj_t*> || std::is_same_v<First, const lv_obj_t*> ||
    std::is_same_v<First, BasicComponent&>;

// The index of each parameter's argument; -1 is `this`.
template <unsigned options, size_t parameter>
inline constexpr int kIndex = int(parameter) - (options & kHasThis ? 1 : 0);

template <class A>
const Node* workedOn(const A& argument) {
    if constexpr (requires { argument.component; })
        return argument.component ? argument.component->node.get() : nullptr;
    return nullptr;
}

// Stands for a guard that a method does not need.
struct NoGuard {
    explicit NoGuard(auto...) {}
};

template <unsigned options, class Result, class... Parameters, size_t... index>
JSValue convertAndCall(Result (*target)(Parameters...), const Call& call, std::index_sequence<index...>) {
    if (options & kChecked &&
        !(Argument<Parameters, options>::accepts(call[kIndex<options, index>]) && ...)) {
        return JS_UNDEFINED;
    }
    const Scope scope;
    [[maybe_unused]] const std::tuple<Argument<Parameters, options>...> arguments{
        Argument<Parameters, options>(call, kIndex<options, index>)...};
    if (!(std::get<index>(arguments).usable() && ...)) return JS_UNDEFINED;
    // The methods that change or create something may call listeners, which must not free what they work on.
    // An event sent by a script ends where a listener deletes its target, as in LVGL.
    constexpr bool kCallsListeners = options & kHasThis && !(options & (kGuardsItself | kScrolls)) &&
                                     (std::is_void_v<Result> || options & kCreates);
    using Guard = std::conditional_t<kCallsListeners, Working, NoGuard>;
    using Ending = std::conditional_t<bool(options & kScrolls), EndingWithEvents, NoGuard>;
    [[maybe_unused]] const Guard working{workedOn(std::get<index>(arguments))...};
    [[maybe_unused]] const Ending ending{};
    if constexpr (std::is_void_v<Result>) {
        target(std::get<index>(arguments).get()...);
        return JS_UNDEFINED;
    } else {
        return resultOf<options>(call.args.context(), target(std::get<index>(arguments).get()...));
    }
}

// One copy serves all functions of a signature.
template <unsigned options, class Result, class... Parameters>
JSValue invoke(Result (*target)(Parameters...), const Call& call) {
    if (!runtime.running) return JS_UNDEFINED;
    settle();  // what an earlier listener of this step has asked for comes first
    if (runtime.interrupted != Interrupted::kNothing) [[unlikely]] {
        constexpr bool kSetter =
            options & kHasThis && kActsOnComponent<Parameters...> && std::is_void_v<Result>;
        constexpr bool kWaits = options & kChanges || (kSetter && !(options & (kAtOnce | kInTurn)));
        if (kWaits || (options & kInTurn && wouldOvertake())) {
            call.postpone();
            return JS_UNDEFINED;
        }
        if (options & kCreates && runtime.interrupted == Interrupted::kQuestion) return JS_UNDEFINED;
    }
    const JSValue result = convertAndCall<options>(target, call, std::index_sequence_for<Parameters...>());
    if (!JS_IsException(result)) settle();
    return result;
}

template <auto target, unsigned options, const JSClassID* selfClass = nullptr>
JSValue native(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
    return invoke<options>(target, {{ctx, argc, argv}, self, native<target, options, selfClass>, selfClass});
}

}  // namespace detail

// A function on a constructor.
template <auto target, unsigned options = 0>
constexpr Method function(const char* name, int length) {
    return script::method(name, length, detail::native<target, options>);
}

// A method whose first parameter takes `this`: a record of some type.
template <auto target, unsigned options = 0>
constexpr Method method(const char* name, int length) {
    return function<target, options | kHasThis>(name, length);
}

// The methods of one widget class, whose first parameter takes `this` as lv_obj_t* or BasicComponent&.
template <JSClassID& classId>
struct Widget {
    template <auto target, unsigned options = 0>
    static constexpr Method method(const char* name, int length) {
        return script::method(name, length, detail::native<target, options | kHasThis, &classId>);
    }
};

inline void doNothing() {}

constexpr Method noAction(const char* name, int length) { return script::method<doNothing>(name, length); }

}  // namespace kelv::ui
