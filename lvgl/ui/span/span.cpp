#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeSpan = widget(26, lv_spangroup_create);

}  // namespace kelv::ui
