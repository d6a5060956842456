#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeSpinner =
    widget(28, [](lv_obj_t* parent) { return lv_spinner_create(parent, 1000, 60); });

}  // namespace kelv::ui
