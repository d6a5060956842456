#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeImage = widget(11, lv_img_create);

}  // namespace kelv::ui
