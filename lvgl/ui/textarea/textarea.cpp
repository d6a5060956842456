#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeTextarea = widget(30, lv_textarea_create);

}  // namespace kelv::ui
