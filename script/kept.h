#pragma once

#include "script/value.h"

namespace kelv::script {

class Anchor;

// A reference that native code holds between calls. It keeps its value alive like a global variable, and
// empties itself when the context ends, so a script may finish with any number of them outstanding.
// Touch it only on its context's thread, or after that context has ended.
class Kept {
public:
    Kept() = default;
    explicit Kept(View value);
    Kept(Kept&& other) noexcept { takeOver(other); }
    Kept& operator=(Kept&& other) noexcept;
    ~Kept() { reset(); }

    explicit operator bool() const { return anchor_ != nullptr; }
    JSContext* context() const;  // null when empty
    // A reference of the caller's own, which outlives whatever script code does to this holder. Undefined
    // when empty.
    Value get() const { return Value(View(context(), value_)); }
    void reset();

private:
    friend class Anchor;
    void link(Anchor* anchor, JSValue owned);
    JSValue unlink();
    void takeOver(Kept& other);

    Anchor* anchor_ = nullptr;
    Kept* previous_ = nullptr;
    Kept* next_ = nullptr;
    JSValue value_ = JS_UNDEFINED;
};

// Calls `action` once, on the context's thread, while the engine frees `ctx`; it may not run script code.
// Asking again for the same action changes nothing. A script that leaves through std.exit() ends no context.
void atContextEnd(JSContext* ctx, void (*action)(JSContext*));

}  // namespace kelv::script
