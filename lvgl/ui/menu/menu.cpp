#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeMenu = widget(19, lv_menu_create);

}  // namespace kelv::ui
