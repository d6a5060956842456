#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeImgbtn = widget(12, lv_imgbtn_create);

}  // namespace kelv::ui
