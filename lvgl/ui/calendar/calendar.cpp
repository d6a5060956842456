#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeCalendar = widget(4, lv_calendar_create);

}  // namespace kelv::ui
