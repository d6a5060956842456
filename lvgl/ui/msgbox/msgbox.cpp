#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeMsgbox = widget(21, lv_obj_create);

}  // namespace kelv::ui
