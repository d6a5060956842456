#include <csignal>
#include <optional>

#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/memory.h"
#include "lvgl/ui/basic/tree.h"

namespace kelv::ui {

extern "C" KELV_EXPORT void timerCb(lv_timer_t* timer);
extern "C" KELV_EXPORT void handler(int signal);

namespace {

volatile std::sig_atomic_t g_quit = 0;
unsigned currentStep = 0;

struct Timer final : Record {
    static constexpr JSClassID& kClassId = NativeTimerClassId;

    Timer(View function, uint32_t period, View data)
        : timer(lv_timer_create(timerCb, period, this)), callback(function), userData(data) {}
    ~Timer() override { stop(); }

    void stop() {
        if (timer && isCurrent()) lv_timer_del(timer);
        timer = nullptr;
        callback.reset();
        userData.reset();
    }

    lv_timer_t* timer;
    script::Kept callback;
    script::Kept userData;
    unsigned lastStep = currentStep;
};

Value lvTimerCreate(Object callback, uint32_t period, View userData) {
    return newObject<Timer>(callback, period, userData);
}

int lvTimerDel(const Args& args) {
    if (Timer* timer = recordOf<Timer>(args[0])) timer->stop();
    return 0;
}

int step() {
    static bool stepping = false;
    if (!runtime.running) return LV_DISP_DEF_REFR_PERIOD;
    if (stepping || runtime.turning || runtime.interrupted != Interrupted::kNothing || mustNotLayOut())
        return 1;
    stepping = true;
    ++currentStep;
    uint32_t wait;
    {
        // Inside a method, the step runs one scope deeper than the method, as its listeners do: a deletion of
        // what the method works on waits, and what the method holds stays held.
        std::optional<Scope> deeper;
        if (runsInsideMethod()) deeper.emplace();
        wait = stepTimers();
    }
    stepping = false;
    settle();
    if (const uint64_t script = steppingScript()) {
        freeWaitingSince(script);
        settle();
    }
    releaseWhatTheScriptFreed();
    return int(std::min<uint32_t>(wait, INT32_MAX));  // LVGL's "no timer" would read as the signal to stop
}

int lvTimerHandler() {
    std::signal(SIGINT, handler);
    const int wait = step();
    return g_quit ? -1 : wait;
}

constexpr Method kStatics[] = {
    function<lvTimerCreate, kChecked>("lvTimerCreate", 2),
    script::method<lvTimerDel>("lvTimerDel", 1),
    script::method<lvTimerHandler>("lvTimerHandler", 1),
};

}  // namespace

constinit const Class NativeTimer{.statics = kStatics};

// The callback may delete the timer, so nothing touches it afterwards.
void timerCb(lv_timer_t* lvglTimer) {
    auto& timer = *static_cast<Timer*>(lvglTimer->user_data);
    // LVGL starts its pass over whenever a timer is made or deleted, which a short one could do for ever.
    if (std::exchange(timer.lastStep, currentStep) == currentStep || !timer.userData) return;
    callScript(timer.callback, {timer.userData.get().raw()});
}

void handler(int) { g_quit = 1; }

}  // namespace kelv::ui
