#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeList = widget(16, lv_list_create);

}  // namespace kelv::ui
