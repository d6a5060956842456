#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Checkbox = Widget<NativeCheckboxClassId>;

constexpr Method kMethods[] = {
    Checkbox::method<lv_checkbox_set_text, kChecked>("setText", 1),
    // A script's text must be copied either way, and LVGL's own copy lives exactly as long as it is shown.
    Checkbox::method<lv_checkbox_set_text, kChecked>("setTextStatic", 1),
    Checkbox::method<lv_checkbox_get_text>("getText", 0),
};

}  // namespace

constinit const Class NativeCheckbox = widget(5, lv_checkbox_create, kMethods);

}  // namespace kelv::ui
