#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeChart = widget(6, lv_chart_create);

}  // namespace kelv::ui
