#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeLine = widget(15, lv_line_create);

}  // namespace kelv::ui
