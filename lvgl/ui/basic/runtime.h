#pragma once

#include <kelv/export.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include "lvgl/ui/basic/memory.h"
#include "script/kept.h"

// The context of the script that called init(), in which every callback runs and every object is made.
extern "C" KELV_EXPORT JSContext* mainCtx;

// LVGL calls scripts from the middle of its own work, and cannot bear everything that they may ask for there.
// Two rules make all of it safe:
//  - Memory that LVGL frees while a script that it called runs goes once LVGL is off the stack (memory.h).
//    Objects go at once, unless LVGL would use them after the listener that deletes them (see tree.h).
//  - While LVGL draws or measures, or tells of a style change, calls that change something wait until it has
//    finished.
namespace kelv::ui {

// What LVGL was doing when it called the script code that is now running.
enum class Interrupted {
    kNothing,
    kUpdate,    // it is announcing a change of style, or its listeners keep a layout going
    kQuestion,  // it is drawing, or measuring an object
};

struct Runtime {
    bool running = false;
    unsigned generation = 0;  // counts LVGL's shutdowns, each of which frees all that it handed out
    int depth = 0;
    unsigned entries = 0;  // counts the stretches that a script enters from the top
    Interrupted interrupted = Interrupted::kNothing;
    int layouts = 0;               // lv_obj_update_layout calls in progress
    unsigned layoutListeners = 0;  // listener calls since the outermost began
    bool hasPendingWork = false;
    // LVGL tells the screens of their new size before it forgets the areas that it was to redraw in the old
    // orientation: a frame drawn meanwhile would leave them out of bounds and wait forever for its flush.
    bool turning = false;
};

inline constinit Runtime runtime;

// Spans a stretch in which LVGL may be on the stack.
class Scope {
public:
    Scope() { runtime.entries += !runtime.depth++; }
    Scope(const Scope&) = delete;
    ~Scope() { --runtime.depth; }
};

class Interruption : Scope {
public:
    explicit Interruption(Interrupted what) { runtime.interrupted = std::max(outer_, what); }
    ~Interruption() { runtime.interrupted = outer_; }

private:
    const Interrupted outer_ = runtime.interrupted;
};

// Runs `task` as soon as LVGL is no longer interrupted, after those postponed before it.
void postpone(std::function<void()> task);
size_t postponedCount();

// Whether a call made now would take effect before one that was made earlier.
inline bool wouldOvertake() { return runtime.interrupted != Interrupted::kNothing && postponedCount(); }

// Runs `task` once LVGL is off the stack, unless what it is for is withdrawn before.
void whenIdle(std::function<void()> task, const void* purpose = nullptr);
void withdrawIdle(const void* purpose);

// Does what has been waiting, as far as it is safe now.
void runPendingWork();
inline void settle() {
    if (runtime.hasPendingWork) [[unlikely]]
        runPendingWork();
}

// Memory that LVGL reads through a pointer. A replaced value lasts as long as what LVGL frees at that moment
// (memory.h): until LVGL is off the stack, or, where it was given to LVGL inside a script that steps LVGL's
// timers, until the end of such a step.
template <class T>
class Held {
public:
    T& replace(T value) {
        release();
        givenIn_ = currentScript();
        return *(value_ = std::make_shared<T>(std::move(value)));
    }

    void release() {
        if (value_) holdValue(givenIn_, std::move(value_));
    }

    explicit operator bool() const { return value_ != nullptr; }
    T& operator*() const { return *value_; }
    T* operator->() const { return value_.get(); }

private:
    std::shared_ptr<T> value_;
    uint64_t givenIn_ = 0;
};

// Stops every animation that a script started, as a shutdown of LVGL must first.
void stopScriptAnimations();

// Calls `function`, if it is one, with null as `this`, and prints what it throws.
void callScript(const script::Kept& function, std::initializer_list<JSValueConst> arguments);

}  // namespace kelv::ui
