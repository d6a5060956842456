#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/style.h"

namespace kelv::ui {
namespace {

// A script's animation. LVGL frees its own copy of one that is stopped inside its own step once that step
// has returned.
struct Anim final : Record {
    static constexpr JSClassID& kClassId = NativeAnimClassId;

    static void execCb(void* variable, int32_t value) {
        const auto& self = *static_cast<const Anim*>(variable);
        const Scope scope;
        const Value var = self.var ? self.var.get() : Value(mainCtx, JS_NULL);
        callScript(self.callback.pinned(), {var.raw(), JS_NewInt32(mainCtx, value)});
    }

    // Once LVGL has ended or stopped it, what the animation holds lives as long as the script object does.
    static void deletedCb(lv_anim_t* anim) { static_cast<Anim*>(anim->var)->pin(false); }

    Anim() {
        lv_anim_init(&anim);
        lv_anim_set_var(&anim, this);
        lv_anim_set_exec_cb(&anim, execCb);
        lv_anim_set_deleted_cb(&anim, deletedCb);
    }

    ~Anim() override { stop(); }

    // Without a callback there would be nothing to see, and no way to stop it. LVGL takes the first step.
    void start() {
        stop();
        if (!runtime.running || !callback) return;
        // Before the start, whose first step may already stop it.
        pin(true);
        lv_anim_start(&anim);
    }

    void stop() {
        if (runtime.running) lv_anim_del(this, execCb);
    }

    bool isRunning() const { return runtime.running && lv_anim_get(const_cast<Anim*>(this), execCb); }

    void pin(bool pinned) {
        callback.pin(pinned);
        var.pin(pinned);
    }

    void markValues(JSRuntime* runtime, JS_MarkFunc* marker) const override {
        callback.mark(runtime, marker);
        var.mark(runtime, marker);
    }

    Slot callback;
    Slot var;
    // Not at the object's address, which LVGL would take for the animation itself.
    lv_anim_t anim;  // what the setters change, and what a start copies
};

template <auto set, class... Parameters>
void forward(Anim& self, Parameters... parameters) {
    set(&self.anim, parameters...);
}

Value lvAnimInit() { return newObject<Anim>(); }

void lvAnimSetExecCb(Anim& self, Function callback) { self.callback.set(callback, self.isRunning()); }

void lvAnimSetVar(Anim& self, View value) {
    if (value.isPresent()) self.var.set(value, self.isRunning());
}

void lvAnimSetPathCb(Anim& self, const char* name) { lv_anim_set_path_cb(&self.anim, pathNamed(name)); }

void lvAnimStart(Anim& self) { self.start(); }

void lvAnimDel(Anim& self) { self.stop(); }

constexpr Method kMethods[] = {
    method<forward<lv_anim_set_values, int32_t, int32_t>, kChecked>("lvAnimSetValues", 2),
    method<forward<lv_anim_set_repeat_count, uint16_t>, kChecked>("lvAnimSetRepeatCount", 1),
    method<lvAnimSetExecCb>("lvAnimSetExecCb", 1),
    method<lvAnimSetVar>("lvAnimSetVar", 1),
    method<forward<lv_anim_set_time, uint32_t>, kChecked>("lvAnimSetTime", 1),
    method<forward<lv_anim_set_playback_time, uint32_t>, kChecked>("lvAnimSetPlaybackTime", 1),
    method<lvAnimStart>("lvAnimStart", 0),
    method<lvAnimSetPathCb, kChecked>("lvAnimSetPathCb", 1),
    method<lvAnimDel>("lvAnimDel", 0),
};
constexpr Method kStatics[] = {function<lvAnimInit>("lvAnimInit", 0)};

}  // namespace

constinit const Class NativeAnim{.methods = kMethods, .statics = kStatics};

// LVGL's shutdown drops its animations without their deleted callbacks, which would leave what each holds
// kept for good, and with it the animation where that refers back to it.
void stopScriptAnimations() { lv_anim_del(nullptr, Anim::execCb); }

}  // namespace kelv::ui
