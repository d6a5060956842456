/*
 * Feeds a Linux input device to LVGL as a pointer. At each read LVGL's callback drains the waiting
 * events into the position and state kept in g_input, then reports the result. The driver lies
 * inside g_input, so that must outlive the LVGL device.
 */
#include <fcntl.h>
#include <linux/input.h>

#include <algorithm>

#include "lvgl/ui/basic/port.h"

namespace kelv::ui {

PortInput* g_input;

namespace {

constexpr char kPath[] = "/dev/input/event1";

void apply(PortInput& port, const input_event& event) {
    const auto [type, code, value] = std::tuple(event.type, event.code, event.value);
    // Relative events move the position and absolute ones replace it: from x = 100, REL_X 5 gives
    // 105, while ABS_X 40 gives 40.
    if (type == EV_REL) {
        if (code == REL_X) port.x += value;
        if (code == REL_Y) port.y += value;
    } else if (type == EV_ABS) {
        if (code == ABS_X || code == ABS_MT_POSITION_X) port.x = value;
        if (code == ABS_Y || code == ABS_MT_POSITION_Y) port.y = value;
    } else if (type == EV_KEY && (code == BTN_MOUSE || code == BTN_TOUCH)) {
        // A value of 2, a key's autorepeat, changes nothing.
        if (value == 0) port.state = LV_INDEV_STATE_RELEASED;
        if (value == 1) port.state = LV_INDEV_STATE_PRESSED;
    }
}

void lvgl_port_indev_read(lv_indev_drv_t* driver, lv_indev_data_t* data) {
    auto& port = *static_cast<PortInput*>(driver->user_data);
    // Ends once the queue is empty, when the non-blocking read fails.
    for (input_event event; read(port.fd.get(), &event, sizeof event) == sizeof event;) apply(port, event);
    // Only the reported point is clamped: x = -5 is given as 0, but a later REL_X of 10 leads to
    // 5. LVGL applies the display's rotation itself.
    data->point = {std::max(port.x, 0), std::max(port.y, 0)};
    data->state = port.state;
}

std::unique_ptr<PortInput> lvgl_port_indev_open() {
    std::unique_ptr<PortInput> port(new (std::nothrow) PortInput);
    if (!port) {
        std::puts("malloc failed");
        return nullptr;
    }
    port->fd = Descriptor(open(kPath, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // F_SETFL replaces the flags, so O_NONBLOCK must be repeated, or the read loop would hang.
    if (!port->fd || fcntl(port->fd.get(), F_SETFL, O_ASYNC | O_NONBLOCK) < 0) {
        std::printf("open %s fialed\n", kPath);
        return nullptr;
    }
    return port;
}

}  // namespace

int kelv_m_lvgl_port_indev_init() {
    if (g_input) return 0;
    g_input = lvgl_port_indev_open().release();
    if (!g_input) return -1;
    lv_indev_drv_init(&g_input->driver);
    g_input->driver.type = LV_INDEV_TYPE_POINTER;
    g_input->driver.read_cb = lvgl_port_indev_read;
    g_input->driver.user_data = g_input;
    // Binds to the default display, so the display has to be registered first.
    g_input->device = lv_indev_drv_register(&g_input->driver);
    return 0;
}

void kelv_m_lvgl_port_indev_deinit() {
    if (!g_input) {
        std::puts("invalid param");
        return;
    }
    if (g_input->device) lv_indev_delete(g_input->device);
    delete std::exchange(g_input, nullptr);
}

}  // namespace kelv::ui
