#pragma once

// libkelv-drv-display: the panel's backlight and power. Each call gives 0, or a negative value on failure.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int kelv_drv_display_get_backlight(int* level);
int kelv_drv_display_set_backlight(int level);
int kelv_drv_display_get_enable_status(uint8_t* enabled);
int kelv_drv_display_set_enable_status(uint8_t enabled);
int kelv_drv_display_get_power_mode(int* mode);
int kelv_drv_display_set_power_mode(int mode);

#ifdef __cplusplus
}
#endif
