#pragma once

#include <quickjs.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

// Reading a value can run script code (getters, valueOf, proxies), so convert first and look native state up
// afterwards. No reader here leaves an exception pending: one that fails gives 0, undefined or no text.
namespace kelv::script {

void discardException(JSContext* ctx);

// The UTF-8 form of a value; false when it has none.
class Text {
public:
    Text() = default;
    Text(JSContext* ctx, JSValueConst value);
    Text(Text&& other) noexcept { swap(other); }
    Text& operator=(Text other) noexcept {
        swap(other);
        return *this;
    }
    ~Text();

    explicit operator bool() const { return data_ != nullptr; }
    const char* data() const { return data_; }  // terminated; null without a text
    size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

private:
    void swap(Text& other) noexcept {
        std::swap(ctx_, other.ctx_);
        std::swap(size_, other.size_);
        std::swap(data_, other.data_);
    }

    JSContext* ctx_ = nullptr;
    size_t size_ = 0;
    const char* data_ = nullptr;
};

class Value;

// A value that somebody else holds.
class View {
public:
    View(JSContext* ctx, JSValueConst value) : ctx_(ctx), value_(value) {}

    JSContext* context() const { return ctx_; }
    JSValueConst raw() const { return value_; }

    bool isUndefined() const { return JS_IsUndefined(value_); }
    bool isNull() const { return JS_IsNull(value_); }
    bool isPresent() const { return !isUndefined() && !isNull(); }
    bool isBoolean() const { return JS_IsBool(value_); }
    bool isNumber() const { return JS_IsNumber(value_); }
    bool isString() const { return JS_IsString(value_); }
    bool isObject() const { return JS_IsObject(value_); }
    bool isFunction() const { return JS_IsFunction(ctx_, value_); }
    bool isException() const { return JS_IsException(value_); }
    bool isArray() const;
    bool isSameObject(View other) const;

    int32_t int32() const {
        return JS_VALUE_GET_TAG(value_) == JS_TAG_INT ? JS_VALUE_GET_INT(value_) : convertToInt32();
    }
    double number() const;  // NaN when the conversion fails
    bool truthy() const { return JS_ToBool(ctx_, value_) > 0; }
    Text text() const { return {ctx_, value_}; }
    // An ArrayBuffer's bytes, else none with a null pointer. Any script code can free them, so take them
    // last.
    std::span<uint8_t> bytes() const;

    Value operator[](const char* key) const;
    Value property(JSAtom key) const;
    Value at(uint32_t index) const;
    int32_t length() const;

    // Defines a plain property: no setter runs, and "__proto__" is a name like any other.
    template <class T>
    const View& set(const char* key, T&& value) const;
    template <class T>
    const View& setAt(uint32_t index, T&& value) const;

protected:
    JSContext* ctx_;
    JSValue value_;

private:
    int32_t convertToInt32() const;
    Value orUndefined(JSValue result) const;
};

// Owns one reference for the length of a call. See Kept for longer.
class Value : public View {
public:
    Value(JSContext* ctx, JSValue owned) : View(ctx, owned) {}
    explicit Value(View view) : View(view.context(), JS_DupValue(view.context(), view.raw())) {}
    Value(Value&& other) noexcept : View(other.ctx_, other.release()) {}
    Value& operator=(Value other) noexcept {
        std::swap(ctx_, other.ctx_);
        std::swap(value_, other.value_);
        return *this;
    }
    ~Value() { JS_FreeValue(ctx_, value_); }

    static Value object(JSContext* ctx) { return {ctx, JS_NewObject(ctx)}; }
    static Value array(JSContext* ctx) { return {ctx, JS_NewArray(ctx)}; }

    [[nodiscard]] JSValue release() { return std::exchange(value_, JS_UNDEFINED); }
};

inline Value View::orUndefined(JSValue result) const {
    if (!JS_IsException(result)) [[likely]]
        return {ctx_, result};
    discardException(ctx_);
    return {ctx_, JS_UNDEFINED};
}

inline Value View::property(JSAtom key) const { return orUndefined(JS_GetProperty(ctx_, value_, key)); }

// The arguments of a native call. Those that were not passed are undefined, past the declared length too.
class Args {
public:
    Args(JSContext* ctx, int argc, JSValueConst* argv) : ctx_(ctx), argc_(argc), argv_(argv) {}

    JSContext* context() const { return ctx_; }
    int count() const { return argc_; }
    View operator[](int index) const { return {ctx_, index < argc_ ? argv_[index] : JS_UNDEFINED}; }
    int32_t int32(int index) const { return (*this)[index].int32(); }
    Text text(int index) const { return (*this)[index].text(); }

private:
    JSContext* ctx_;
    int argc_;
    JSValueConst* argv_;
};

// A new reference for a boolean, number, text, null, View or Value. A null text pointer gives undefined.
// Never pass a bare JSValue: on 32-bit targets it is an integer type.
template <class T>
JSValue toScript(JSContext* ctx, T&& value) {
    using Plain = std::decay_t<T>;
    static_assert(!std::is_same_v<Plain, JSValue> && !std::is_same_v<Plain, uint64_t>,
                  "wrap a JSValue in a Value or View; cast a uint64_t to int64_t");
    if constexpr (std::is_same_v<T, Value>) {
        return value.release();
    } else if constexpr (std::is_base_of_v<View, Plain>) {
        return JS_DupValue(ctx, value.raw());
    } else if constexpr (std::is_null_pointer_v<Plain>) {
        return JS_NULL;
    } else if constexpr (std::is_same_v<Plain, bool>) {
        return JS_NewBool(ctx, value);
    } else if constexpr (std::is_floating_point_v<Plain>) {
        return JS_NewFloat64(ctx, value);
    } else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>) {
        return JS_NewInt64(ctx, static_cast<int64_t>(value));
    } else if constexpr (std::is_pointer_v<Plain>) {
        const char* text = value;
        return text ? JS_NewString(ctx, text) : JS_UNDEFINED;
    } else {
        const std::string_view text = value;
        return JS_NewStringLen(ctx, text.empty() ? "" : text.data(), text.size());
    }
}

template <class T>
const View& View::set(const char* key, T&& value) const {
    if (JS_DefinePropertyValueStr(ctx_, value_, key, toScript(ctx_, std::forward<T>(value)), JS_PROP_C_W_E) <
        0) {
        discardException(ctx_);
    }
    return *this;
}

template <class T>
const View& View::setAt(uint32_t index, T&& value) const {
    if (JS_DefinePropertyValueUint32(ctx_, value_, index, toScript(ctx_, std::forward<T>(value)),
                                     JS_PROP_C_W_E) < 0) {
        discardException(ctx_);
    }
    return *this;
}

}  // namespace kelv::script
