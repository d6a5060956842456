#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeBar = widget(1, lv_bar_create);

}  // namespace kelv::ui
