#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeTileview = widget(33, lv_tileview_create);

}  // namespace kelv::ui
