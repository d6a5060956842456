#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeTable = widget(32, lv_table_create);

}  // namespace kelv::ui
