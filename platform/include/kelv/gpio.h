#pragma once

// libkelv-b-gpio: general-purpose pins.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Both are negative on failure.
int kelv_b_gpio_init(void);
int kelv_b_gpio_request(uint32_t pin);

void kelv_b_gpio_set_func(uint32_t pin, uint32_t function);
void kelv_b_gpio_set_value(uint32_t pin, uint8_t value);

#ifdef __cplusplus
}
#endif
