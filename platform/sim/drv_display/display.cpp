// The display library: three settings that are only remembered.

#include <kelv/drv_display.h>

#include <atomic>

#include "platform/sim/core/faults.h"

namespace {

// A whole number from 0 to `highest`. The public function's name is passed in, so that each one
// can be made to fail by itself although they share this code.
struct Setting {
    // T lets one setting be read into an int or into the uint8_t of the enable status.
    template <class T>
    int get(const char* call, T* result) const {
        if (kelv::sim::fails(call)) return -1;
        *result = value;
        return 0;
    }

    int set(const char* call, int wanted) {
        // A value out of range is refused, not clamped: backlight 101 gives -1 and leaves the old
        // level.
        if (kelv::sim::fails(call) || wanted < 0 || wanted > highest) return -1;
        value = wanted;
        return 0;
    }

    std::atomic<int> value;
    const int highest;
};

// The starting value comes first, then the highest.
Setting backlight{100, 100};
Setting enabled{1, 1};
Setting powerMode{0, 1};

}  // namespace

int kelv_drv_display_get_backlight(int* level) { return backlight.get(__func__, level); }
int kelv_drv_display_set_backlight(int level) { return backlight.set(__func__, level); }
int kelv_drv_display_get_enable_status(uint8_t* status) { return enabled.get(__func__, status); }
int kelv_drv_display_set_enable_status(uint8_t status) { return enabled.set(__func__, status); }
int kelv_drv_display_get_power_mode(int* mode) { return powerMode.get(__func__, mode); }
int kelv_drv_display_set_power_mode(int mode) { return powerMode.set(__func__, mode); }
