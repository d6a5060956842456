#include "script/kept.h"

#include <algorithm>
#include <vector>

namespace kelv::script {

// One hidden object for each context, which marks the module's kept values for the collector. It sits in the
// prototype slot of its own class: the context owns it there, and no script can reach it.
class Anchor {
public:
    static Anchor& of(JSContext* ctx) {
        JSRuntime* runtime = JS_GetRuntime(ctx);
        if (!JS_IsRegisteredClass(runtime, classId())) {
            const JSClassDef definition{"KelvAnchor", finalize, mark, nullptr, nullptr};
            JS_NewClass(runtime, classId(), &definition);
        }
        if (Anchor* existing = behind(Value(ctx, JS_GetClassProto(ctx, classId())).raw())) return *existing;

        auto* anchor = new Anchor(ctx);
        const JSValue object = JS_NewObjectProtoClass(ctx, JS_NULL, classId());
        JS_SetOpaque(object, anchor);
        JS_SetClassProto(ctx, classId(), object);
        return *anchor;
    }

    JSContext* const context;
    JSRuntime* const runtime;
    Kept* first = nullptr;
    std::vector<void (*)(JSContext*)> endActions;

private:
    explicit Anchor(JSContext* ctx) : context(ctx), runtime(JS_GetRuntime(ctx)) {}

    static JSClassID classId() {
        static const JSClassID id = [] {
            JSClassID fresh = 0;
            return JS_NewClassID(&fresh);
        }();
        return id;
    }

    static Anchor* behind(JSValueConst object) {
        return static_cast<Anchor*>(JS_GetOpaque(object, classId()));
    }

    static void mark(JSRuntime* runtime, JSValueConst object, JS_MarkFunc* marker) {
        for (const Kept* kept = behind(object)->first; kept; kept = kept->next_) {
            JS_MarkValue(runtime, kept->value_, marker);
        }
    }

    static void finalize(JSRuntime*, JSValue object) {
        Anchor* anchor = behind(object);
        for (const auto action : anchor->endActions) action(anchor->context);
        while (anchor->first) anchor->first->reset();
        delete anchor;
    }
};

Kept::Kept(View value) { link(&Anchor::of(value.context()), Value(value).release()); }

Kept& Kept::operator=(Kept&& other) noexcept {
    // The old value goes last: its finalizers may come back to this holder.
    Kept incoming(std::move(other));
    const Kept outgoing(std::move(*this));
    takeOver(incoming);
    return *this;
}

JSContext* Kept::context() const { return anchor_ ? anchor_->context : nullptr; }

void Kept::reset() {
    if (!anchor_) return;
    JSRuntime* runtime = anchor_->runtime;
    JS_FreeValueRT(runtime, unlink());
}

void Kept::link(Anchor* anchor, JSValue owned) {
    anchor_ = anchor;
    value_ = owned;
    previous_ = nullptr;
    next_ = std::exchange(anchor->first, this);
    if (next_) next_->previous_ = this;
}

JSValue Kept::unlink() {
    (previous_ ? previous_->next_ : anchor_->first) = next_;
    if (next_) next_->previous_ = previous_;
    anchor_ = nullptr;
    return std::exchange(value_, JS_UNDEFINED);
}

void Kept::takeOver(Kept& other) {
    if (Anchor* anchor = other.anchor_) link(anchor, other.unlink());
}

void atContextEnd(JSContext* ctx, void (*action)(JSContext*)) {
    auto& actions = Anchor::of(ctx).endActions;
    if (std::find(actions.begin(), actions.end(), action) == actions.end()) actions.push_back(action);
}

}  // namespace kelv::script
