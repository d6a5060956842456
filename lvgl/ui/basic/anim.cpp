#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/style.h"

namespace kelv::ui {
namespace {

// What a running animation points at. LVGL's timer uses an animation's record after each step, so a start or
// a stop from inside such a step reaches LVGL only once LVGL is off the stack, and this may outlive its
// record.
struct Animator {
    // What calls the callback next: LVGL's timer, or lv_anim_start, which takes the first step at once.
    enum class Next { kTimer, kFirstStep, kSeenFirstStep };

    script::Kept execCb;
    script::Kept var;
    // Neither first: LVGL takes a variable at a template's address for the animation itself.
    lv_anim_t anim;     // what the setters change
    lv_anim_t started;  // as it was when last started, since a start from inside a step waits
    bool running = false;
    bool stale = false;      // LVGL's record is out of line with `running` and `started`
    bool tookFirst = false;  // the script has seen the first step of `started` already
    Next next = Next::kTimer;
    int timerSteps = 0;  // how many of the timer's steps are in progress
    bool awaitsIdle = false;
};

void takeStep(const Animator& animator, int32_t value) {
    const Scope scope;
    const Value var = animator.var ? animator.var.get() : Value(mainCtx, JS_NULL);
    callScript(animator.execCb, {var.raw(), JS_NewInt32(mainCtx, value)});
}

void animExecCb(void* variable, int32_t value) {
    auto& animator = *static_cast<Animator*>(variable);
    const Animator::Next caller = std::exchange(animator.next, Animator::Next::kTimer);
    if (!animator.running || caller == Animator::Next::kSeenFirstStep) return;
    if (caller == Animator::Next::kFirstStep) return takeStep(animator, value);
    ++animator.timerSteps;
    takeStep(animator, value);
    --animator.timerSteps;
}

// Brings LVGL in line with `running` and `started`.
void apply(Animator& animator) {
    if (!runtime.running) return;
    animator.stale = false;
    const bool tookFirst = std::exchange(animator.tookFirst, false);
    lv_anim_del(&animator, animExecCb);
    if (!animator.running) return;
    // Safe from inside the first step too: lv_anim_start no longer touches its record once it has made that.
    animator.next = tookFirst ? Animator::Next::kSeenFirstStep : Animator::Next::kFirstStep;
    lv_anim_start(&animator.started);  // takes the first step at once
    animator.next = Animator::Next::kTimer;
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
        animator->tookFirst = false;
        setRunning(bool(animator->execCb));
        if (!animator->running || !animator->timerSteps) return;
        // The record waits for the timer's step to end, but the first step belongs to the call.
        animator->tookFirst = true;
        takeStep(*animator, animator->started.start_value);
    }

    void setRunning(bool running) {
        animator->running = running;
        animator->timerSteps ? applyWhenIdle() : apply(*animator);
    }

    void applyWhenIdle() const {
        animator->stale = true;
        if (std::exchange(animator->awaitsIdle, true)) return;
        whenIdle([animator = animator] {
            animator->awaitsIdle = false;
            if (animator->stale) apply(*animator);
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
