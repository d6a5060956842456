#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeWin = widget(35, lv_obj_create);

}  // namespace kelv::ui
