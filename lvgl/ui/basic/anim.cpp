#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/style.h"

namespace kelv::ui {
namespace {

// What a running animation points at. LVGL uses an animation after each of its steps, so one that is stopped
// or restarted from inside a step is only told so once LVGL is off the stack, and this may outlive its
// record.
struct Animator {
    script::Kept execCb;
    script::Kept var;
    // Neither first: LVGL takes a variable at a template's address for the animation itself.
    lv_anim_t anim;     // what the setters change
    lv_anim_t started;  // as it was when last started, since a start from inside a step waits
    bool running = false;
    bool stepping = false;
    bool starting = false;
    bool awaitsIdle = false;
};

void animExecCb(void* variable, int32_t value) {
    auto& animator = *static_cast<Animator*>(variable);
    if (!animator.running) return;
    const Scope scope;
    const Value var = animator.var ? animator.var.get() : Value(mainCtx, JS_NULL);
    animator.stepping = true;
    callScript(animator.execCb, {var.raw(), JS_NewInt32(mainCtx, value)});
    animator.stepping = false;
}

// Brings LVGL in line with `running`.
void apply(Animator& animator) {
    if (!runtime.running) return;
    lv_anim_del(&animator, animExecCb);
    if (!animator.running) return;
    animator.starting = true;
    lv_anim_start(&animator.started);  // takes the first step at once
    animator.starting = false;
    if (!animator.running) lv_anim_del(&animator, animExecCb);
}

struct Anim final : Record {
    static constexpr JSClassID& kClassId = NativeAnimClassId;

    Anim() {
        lv_anim_init(&animator->anim);
        lv_anim_set_var(&animator->anim, animator.get());
        lv_anim_set_exec_cb(&animator->anim, animExecCb);
    }

    ~Anim() override {
        if (std::exchange(animator->running, false)) applyWhenIdle();
    }

    // Without a callback there would be nothing to see, and no way to stop it.
    void start() {
        animator->started = animator->anim;
        setRunning(bool(animator->execCb));
    }

    void setRunning(bool running) {
        animator->running = running;
        if (animator->starting) return;
        animator->stepping ? applyWhenIdle() : apply(*animator);
    }

    void applyWhenIdle() const {
        if (std::exchange(animator->awaitsIdle, true)) return;
        whenIdle([animator = animator] {
            animator->awaitsIdle = false;
            apply(*animator);
        });
    }

    const std::shared_ptr<Animator> animator = std::make_shared<Animator>();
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

void lvAnimDel(Anim& self) { self.setRunning(false); }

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
