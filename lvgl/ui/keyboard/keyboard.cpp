#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeKeyboard = widget(13, lv_keyboard_create);

}  // namespace kelv::ui
