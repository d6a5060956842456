// The GPIO library. A pin is driven only after all the steps that a real one needs.

#include "platform/sim/gpio/pins.h"

#include <kelv/gpio.h>

#include <array>
#include <atomic>

#include "platform/sim/core/faults.h"

namespace {

using kelv::sim::fails;

constexpr uint32_t kOutputFunction = 4;

struct Pin {
    std::atomic<bool> requested, output, high;
};

std::atomic<bool> initialised;
std::array<Pin, 128> pins;

bool isRequested(uint32_t pin) { return pin < pins.size() && pins[pin].requested; }

}  // namespace

bool kelv::sim::pinIsHigh(uint32_t pin) { return isRequested(pin) && pins[pin].output && pins[pin].high; }

int kelv_b_gpio_init() {
    if (fails(__func__)) return -1;
    initialised = true;
    return 0;
}

int kelv_b_gpio_request(uint32_t pin) {
    if (fails(__func__) || !initialised || pin >= pins.size()) return -1;
    pins[pin].requested = true;
    return 0;
}

void kelv_b_gpio_set_func(uint32_t pin, uint32_t function) {
    if (!fails(__func__) && isRequested(pin)) pins[pin].output = function == kOutputFunction;
}

void kelv_b_gpio_set_value(uint32_t pin, uint8_t value) {
    if (!fails(__func__) && isRequested(pin)) pins[pin].high = value != 0;
}
