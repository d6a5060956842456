#pragma once

#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

// Calls a listener with a new NativeEvent, which loses its LVGL event when the listener returns.
void callListener(const script::Kept& callback, const script::Kept& userData, lv_event_t* event);

}  // namespace kelv::ui
