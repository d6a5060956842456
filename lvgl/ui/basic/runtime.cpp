/*
 * Runs script functions for LVGL and keeps the work that has to wait. Postponed tasks run once no
 * delicate event or layout is in progress; idle tasks also wait until runtime.depth is 0.
 * runPendingWork empties both queues, and a chain of tasks that grows too long mutes callScript
 * for the rest of that run.
 */
#include "lvgl/ui/basic/runtime.h"

#include <kelv/owners.h>
#include <lvgl.h>

#include <deque>

#include "lvgl/ui/basic/memory.h"

extern "C" void js_std_dump_error(JSContext* ctx);  // the host's

JSContext* mainCtx;

namespace kelv::ui {
namespace {

// Each with what it is for, by which an idle task can be withdrawn.
using Tasks = std::deque<std::pair<const void*, std::function<void()>>>;

Immortal<Tasks> postponed;
Immortal<Tasks> idleTasks;
bool replaying = false;
bool muted = false;

// A task can fire the listener that asks for the next, for ever. Past a limit, what is left runs unheard.
class FollowUps {
public:
    ~FollowUps() { muted = wasMuted_; }

    void count() {
        // Counted before the task runs, so the 1000th follow-up is already muted; the equality
        // logs the error once.
        if (++count_ != kLimit) return;
        LV_LOG_ERROR("listeners keep firing each other: not called for the rest");
        muted = true;
    }

private:
    static constexpr size_t kLimit = 1000;

    const bool wasMuted_ = muted;
    size_t count_ = 0;
};

void runFirst(Tasks& tasks) {
    const Scope scope;
    // Taken out of the queue before it runs, as the task may itself add to the queue or withdraw
    // from it.
    const auto task = std::move(tasks.front().second);
    tasks.pop_front();
    task();
}

void replay(FollowUps& followUps) {
    replaying = true;
    for (size_t done = 0, waiting = postponed->size(); !postponed->empty(); ++done) {
        // With 3 tasks waiting at the start, the fourth to run was added meanwhile and is the
        // first to count.
        if (done >= waiting) followUps.count();
        runFirst(*postponed);
    }
    replaying = false;
}

}  // namespace

void postpone(std::function<void()> task) {
    postponed->emplace_back(nullptr, std::move(task));
    runtime.hasPendingWork = true;
}

size_t postponedCount() { return postponed->size(); }

void whenIdle(std::function<void()> task, const void* purpose) {
    idleTasks->emplace_back(purpose, std::move(task));
    runtime.hasPendingWork = true;
}

void withdrawIdle(const void* purpose) {
    std::erase_if(*idleTasks, [purpose](const auto& task) { return task.first == purpose; });
}

void runPendingWork() {
    // Tasks added during a replay are picked up by the loop in progress. In the other cases
    // hasPendingWork stays set for a later call.
    if (replaying || runtime.interrupted != Interrupted::kNothing || runtime.layouts) return;
    FollowUps followUps;
    replay(followUps);
    if (runtime.depth) return;
    for (size_t done = 0, waiting = idleTasks->size(); !idleTasks->empty(); ++done) {
        if (done >= waiting) followUps.count();
        runFirst(*idleTasks);
        // What an idle task postponed runs before the next idle task.
        replay(followUps);
    }
    runtime.hasPendingWork = false;
}

void callScript(const script::Kept& function, std::initializer_list<JSValueConst> arguments) {
    if (!function || muted) return;
    const script::Value callee = function.get();
    if (!callee.isFunction()) return;
    // Declared before the result, so that it is destroyed after it.
    const ScriptMemory memory;
    const script::Value result(mainCtx, JS_Call(mainCtx, callee.raw(), JS_NULL, int(arguments.size()),
                                                const_cast<JSValueConst*>(arguments.begin())));
    // An exception ends here, so the caller goes on with its other listeners.
    if (result.isException()) js_std_dump_error(mainCtx);
}

}  // namespace kelv::ui
