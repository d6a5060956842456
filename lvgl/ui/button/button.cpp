/*
 * Creates buttons whose position and size go straight to LVGL, with clicks handed to the shared
 * onClick.
 */
#include "lvgl/ui/basic/base_native.h"

namespace kelv::ui {
namespace {

using Button = Widget<NativeButtonClassId>;

constexpr Method kMethods[] = {
    Button::method<lv_obj_set_pos>("lvBtnSetPos", 2),
    Button::method<lv_obj_set_size>("lvBtnSetSize", 2),
    Button::method<onClick, kAtOnce>("lvBtnOnClick", 2),
};

}  // namespace

constinit const Class NativeButton = widget(2, lv_btn_create, kMethods);

}  // namespace kelv::ui
