#pragma once

#include "lvgl/ui/basic/event.h"
#include "lvgl/ui/basic/limits.h"
#include "lvgl/ui/basic/memory.h"
#include "lvgl/ui/basic/tree.h"

// What LVGL's container widgets take for granted, and scripts do not honour.
namespace kelv::ui {

// Lets the event callback that a widget gave `object` on creation see only the events that `isSafe`, none
// that bubble up from a child, and none where LVGL goes on with it once freed. Listeners still get all of
// them.
template <bool (*isSafe)(lv_obj_t* object, lv_event_code_t code)>
void guardOwnCallback(lv_obj_t* object) {
    static lv_event_cb_t own;
    own = std::exchange(firstEventCallback(object), [](lv_event_t* event) {
        lv_obj_t* target = event->target;
        if (target == event->current_target && !isWithinHeldObject(target) &&
            isSafe(target, lv_event_get_code(event)))
            own(event);
    });
}

// No icon in place of a text that LVGL would read as an image record.
inline const char* iconOrNone(const char* text) { return isImageSource(text) ? text : nullptr; }

}  // namespace kelv::ui
