#include "lvgl/ui/basic/runtime.h"

#include <kelv/owners.h>
#include <lvgl.h>

#include <deque>

extern "C" void js_std_dump_error(JSContext* ctx);  // the host's

JSContext* mainCtx;

namespace kelv::ui {
namespace {

using Tasks = std::deque<std::function<void()>>;

// A postponed call can fire the listener that postpones the next, for ever. Such a chain is cut here.
constexpr size_t kMaxFollowUps = 1000;

Immortal<Tasks> postponed;
Immortal<Tasks> idleTasks;
bool replaying = false;

void runFirst(Tasks& tasks) {
    const Scope scope;
    const auto task = std::move(tasks.front());
    tasks.pop_front();
    task();
}

void replay(size_t& followUps) {
    replaying = true;
    for (size_t waiting = postponed->size(); waiting; --waiting) runFirst(*postponed);
    for (; followUps && !postponed->empty(); --followUps) runFirst(*postponed);
    if (!postponed->empty()) {
        LV_LOG_ERROR("listeners keep firing each other: %d calls dropped", int(postponed->size()));
        Tasks().swap(*postponed);
    }
    replaying = false;
}

}  // namespace

void postpone(std::function<void()> task) {
    postponed->push_back(std::move(task));
    runtime.hasPendingWork = true;
}

bool hasPostponed() { return !postponed->empty(); }

void whenIdle(std::function<void()> task) {
    idleTasks->push_back(std::move(task));
    runtime.hasPendingWork = true;
}

void runPendingWork() {
    if (replaying || runtime.interrupted != Interrupted::kNothing) return;
    size_t followUps = kMaxFollowUps;
    replay(followUps);
    if (runtime.depth) return;
    while (!idleTasks->empty()) {
        runFirst(*idleTasks);
        if (followUps) {
            replay(followUps);
        } else {
            Tasks().swap(*postponed);
        }
    }
    runtime.hasPendingWork = hasPostponed();
}

void callScript(const script::Kept& function, std::initializer_list<JSValueConst> arguments) {
    if (!function) return;
    const script::Value callee = function.get();
    if (!callee.isFunction()) return;
    const script::Value result(mainCtx, JS_Call(mainCtx, callee.raw(), JS_NULL, int(arguments.size()),
                                                const_cast<JSValueConst*>(arguments.begin())));
    if (result.isException()) js_std_dump_error(mainCtx);
}

}  // namespace kelv::ui
