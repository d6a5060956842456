#include "script/value.h"

#include <limits>

namespace kelv::script {
void discardException(JSContext* ctx) { JS_FreeValue(ctx, JS_GetException(ctx)); }

Text::Text(JSContext* ctx, JSValueConst value) : ctx_(ctx), data_(JS_ToCStringLen(ctx, &size_, value)) {
    if (!data_) discardException(ctx);
}

Text::~Text() {
    if (data_) JS_FreeCString(ctx_, data_);
}

bool View::isArray() const {
    const int result = JS_IsArray(ctx_, value_);
    if (result < 0) discardException(ctx_);  // a revoked proxy
    return result > 0;
}

bool View::isSameObject(View other) const {
    return isObject() && other.isObject() && JS_VALUE_GET_PTR(value_) == JS_VALUE_GET_PTR(other.value_);
}

int32_t View::convertToInt32() const {
    int32_t result = 0;
    if (JS_ToInt32(ctx_, &result, value_) == 0) return result;
    discardException(ctx_);
    return 0;
}

double View::number() const {
    double result = 0;
    if (JS_ToFloat64(ctx_, &result, value_) == 0) return result;
    discardException(ctx_);
    return std::numeric_limits<double>::quiet_NaN();
}

std::span<uint8_t> View::bytes() const {
    size_t size = 0;
    if (uint8_t* data = JS_GetArrayBuffer(ctx_, &size, value_)) return {data, size};
    discardException(ctx_);
    return {};
}

Value View::operator[](const char* key) const { return orUndefined(JS_GetPropertyStr(ctx_, value_, key)); }

Value View::at(uint32_t index) const { return orUndefined(JS_GetPropertyUint32(ctx_, value_, index)); }

int32_t View::length() const { return (*this)["length"].int32(); }

}  // namespace kelv::script
