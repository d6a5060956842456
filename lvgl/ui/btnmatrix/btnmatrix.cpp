#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

constinit const Class NativeBtnmatrix = widget(3, lv_btnmatrix_create);

}  // namespace kelv::ui
