#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeArc = widget(0, lv_arc_create);

}  // namespace kelv::ui
