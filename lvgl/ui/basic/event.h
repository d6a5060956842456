#pragma once

#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

// Calls a listener with a new NativeEvent, which loses its LVGL event when the listener returns.
void callListener(const script::Kept& callback, const script::Kept& userData, lv_event_t* event);

// The first callback in the object's list, which a widget's constructor adds before any other. LVGL keeps the
// type of the list's entries to itself; the callback is their first member.
inline lv_event_cb_t& firstEventCallback(lv_obj_t* object) {
    return *reinterpret_cast<lv_event_cb_t*>(object->spec_attr->event_dsc);
}

}  // namespace kelv::ui
