#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeLabel = widget(17, lv_label_create);

}  // namespace kelv::ui
