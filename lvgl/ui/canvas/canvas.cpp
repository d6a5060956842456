#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeCanvas = widget(7, lv_canvas_create);

}  // namespace kelv::ui
