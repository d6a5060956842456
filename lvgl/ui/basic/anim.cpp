#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/style.h"

namespace kelv::ui {
namespace {

// What a running animation points at.
struct Animator {
    script::Kept execCb;
    script::Kept var;
    // Not first: LVGL takes a variable at a template's address for the animation itself.
    lv_anim_t anim;  // what the setters change, and what a start copies
};

void animExecCb(void* variable, int32_t value) {
    const auto& animator = *static_cast<const Animator*>(variable);
    const Scope scope;
    const Value var = animator.var ? animator.var.get() : Value(mainCtx, JS_NULL);
    callScript(animator.execCb, {var.raw(), JS_NewInt32(mainCtx, value)});
}

// LVGL frees the record of an animation that is stopped inside its own step once that step has returned.
struct Anim final : Record {
    static constexpr JSClassID& kClassId = NativeAnimClassId;

    Anim() {
        lv_anim_init(&animator->anim);
        lv_anim_set_var(&animator->anim, animator.get());
        lv_anim_set_exec_cb(&animator->anim, animExecCb);
    }

    ~Anim() override { stop(); }

    // Without a callback there would be nothing to see, and no way to stop it. LVGL takes the first step.
    void start() {
        stop();
        if (runtime.running && animator->execCb) lv_anim_start(&animator->anim);
    }

    void stop() {
        if (runtime.running) lv_anim_del(animator.get(), animExecCb);
    }

    const std::unique_ptr<Animator> animator = std::make_unique<Animator>();
};

template <auto set, class... Parameters>
void forward(Anim& self, Parameters... parameters) {
    set(&self.animator->anim, parameters...);
}

Value lvAnimInit() { return newObject<Anim>(); }

void lvAnimSetExecCb(Anim& self, Function callback) { self.animator->execCb = script::Kept(callback); }

void lvAnimSetVar(Anim& self, View value) {
    if (value.isPresent()) self.animator->var = script::Kept(value);
}

void lvAnimSetPathCb(Anim& self, const char* name) {
    lv_anim_set_path_cb(&self.animator->anim, pathNamed(name));
}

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

}  // namespace kelv::ui
