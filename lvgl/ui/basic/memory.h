#pragma once

#include <lvgl.h>

#include <cstdint>
#include <memory>

// What LVGL frees while a script that it called is running, or while it deletes objects, may still be read
// further up the stack: the object that a listener deletes is the one that LVGL goes on to lay out, and a
// parent's list of children is walked while a child goes. Such memory is released once LVGL is off the stack,
// so that whatever LVGL reads there is what it left.
namespace kelv::ui {

void releaseHeldMemory();

// Spans a script that LVGL calls. What LVGL allocates while it runs was unknown to all that is further up the
// stack: what LVGL frees of it in a call that the script makes itself goes at once, and the rest can be
// released once freed, from a point where nothing of LVGL below the script is on the stack.
class ScriptMemory {
public:
    ScriptMemory();
    ScriptMemory(const ScriptMemory&) = delete;
    ~ScriptMemory();
};

// Such a point: the end of a step of LVGL's timers that the script's own code runs, as one that waits in a
// loop would, and would otherwise hold ever more; not one that it runs from inside a method of the module.
void releaseWhatTheScriptFreed();

// The script whose own code runs such a step now, or 0.
uint64_t steppingScript();

// Whether script code runs inside a method of the module, as the method reads its arguments (a getter, or
// valueOf), rather than as the own code of a script or of the top level.
bool runsInsideMethod();

// The script that LVGL calls which is running now, or 0 outside all.
uint64_t currentScript();

// Keeps a value that LVGL read through a pointer, and was given in that script, as long as the memory that
// LVGL freed then.
void holdValue(uint64_t givenIn, std::shared_ptr<const void> value);

// Tells that LVGL is about to free the object's block.
void objectDestructed(lv_obj_t* object);

// Whether LVGL has freed the object, or what holds it, while its memory is held: LVGL going on with what a
// listener deleted. Such an object is not for scripts, and must not go back into the tree.
bool isWithinHeldObject(const lv_obj_t* object);

// While what LVGL gave such objects goes, before they are released.
bool isBurying();

}  // namespace kelv::ui
