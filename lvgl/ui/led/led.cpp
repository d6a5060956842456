#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Led = Widget<NativeLedClassId>;

constexpr Method kMethods[] = {
    Led::method<lv_led_set_color, kRawColor>("lvLedSetColor", 1),
    Led::method<lv_led_set_brightness>("lvLedSetBrightness", 1),
    Led::method<lv_led_on>("lvLedOn", 0),
    Led::method<lv_led_off>("lvLedOff", 0),
    Led::method<lv_led_toggle>("lvLedToggle", 0),
    Led::method<lv_led_get_brightness>("lvLedGetBrightness", 0),
};

}  // namespace

constinit const Class NativeLed = widget(14, lv_led_create, kMethods);

}  // namespace kelv::ui
