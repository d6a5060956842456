/*
 * Puts what LVGL draws onto the frame buffer device. Opening maps one screen of the device's
 * memory, and registration gives LVGL a driver with two full-screen draw buffers. For each
 * finished area LVGL calls the flush callback, which clips it to the mapping and writes it row by
 * row at the device's pixel depth. The callback finds the mapping through g_disp, which is set
 * before the display is registered and deleted only after the display is removed.
 */
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "lvgl/ui/basic/port.h"
#include "lvgl/ui/basic/tree.h"

namespace kelv::ui {

PortDisplay* g_disp;

namespace {

constexpr char kPath[] = "/dev/fb0";
constexpr int kWidth = 800;
constexpr int kHeight = 1280;

lv_color_t drawBuffers[2][kWidth * kHeight];
lv_disp_draw_buf_t drawBufferPair;
lv_disp_drv_t displayDriver;

using Pixels = std::span<const lv_color_t>;

// Each writes pixels into a frame-buffer line, from column x on.
using RowWriter = void (*)(uint8_t* line, size_t x, Pixels pixels);

void write32(uint8_t* line, size_t x, Pixels pixels) {
    std::memcpy(line + x * 4, pixels.data(), pixels.size_bytes());
}

// Copies the first three bytes of each pixel and drops the fourth, so it cannot be one memcpy as
// at 32 bits.
void write24(uint8_t* line, size_t x, Pixels pixels) {
    for (const lv_color_t& pixel : pixels) std::memcpy(line + x++ * 3, &pixel, 3);
}

void write16(uint8_t* line, size_t x, Pixels pixels) {
    for (const lv_color_t pixel : pixels) {
        const uint16_t rgb565 = lv_color_to16(pixel);
        std::memcpy(line + x++ * 2, &rgb565, 2);
    }
}

void write8(uint8_t* line, size_t x, Pixels pixels) {
    std::ranges::transform(pixels, line + x, lv_color_to8);
}

// Eight pixels share a byte, the leftmost in the lowest bit: x = 10 is bit 2 of line[1]. The bit
// is worked out before x moves on, and the other seven keep their value.
void write1(uint8_t* line, size_t x, Pixels pixels) {
    for (const lv_color_t pixel : pixels) {
        const uint8_t bit = 1 << x % 8;
        uint8_t& byte = line[x++ / 8];
        byte = lv_color_brightness(pixel) >= 128 ? byte | bit : byte & ~bit;
    }
}

RowWriter writerFor(unsigned depth) {
    constexpr std::pair<unsigned, RowWriter> kWriters[] = {
        {32, write32}, {24, write24}, {16, write16}, {8, write8}, {1, write1},
    };
    const auto* found = std::ranges::find(kWriters, depth, &std::pair<unsigned, RowWriter>::first);
    return found == std::end(kWriters) ? nullptr : found->second;
}

// The part of the screen that lies inside the mapping: a panned screen reaches past it.
lv_area_t writableArea(const PortDisplay& port) {
    // With lines of 3200 bytes at 32 bits, 800 columns fit; an xoffset of 100 leaves 700, so x
    // ends at 699. Rows need only yres, since the mapping is yres lines long. An offset past the
    // end makes the limit negative, and then no area intersects.
    const fb_var_screeninfo& screen = port.variable;
    const auto columns =
        int32_t(uint64_t(port.fixed.line_length) * 8 / screen.bits_per_pixel - screen.xoffset);
    return {0, 0, std::min<int32_t>(screen.xres, columns) - 1, int32_t(screen.yres - screen.yoffset) - 1};
}

void copyToScreen(const PortDisplay& port, const lv_area_t& area, const lv_color_t* colors) {
    const RowWriter write = writerFor(port.variable.bits_per_pixel);
    // Has to come before writableArea, which divides by the depth: past this point it is one of
    // those in the table, so not 0.
    if (!write) {
        std::puts("unsupport pixel bit");
        return;
    }
    const lv_area_t screen = writableArea(port);
    lv_area_t visible;
    if (!_lv_area_intersect(&visible, &area, &screen)) return;
    for (int y = visible.y1; y <= visible.y2; ++y) {
        // The colors are packed to the width of the whole area, not of its visible part. For an
        // area with x from -5 to 4 and y1 = 0, row 2 is read from index 2 * 10 + 5 = 25.
        const lv_color_t* row = colors + (y - area.y1) * lv_area_get_width(&area) + (visible.x1 - area.x1);
        write(port.memory + (y + port.variable.yoffset) * port.fixed.line_length,
              visible.x1 + port.variable.xoffset, Pixels(row, lv_area_get_width(&visible)));
    }
}

// Reports the flush as done even when nothing was copied, since LVGL would otherwise wait for the
// buffer for ever.
void lvgl_port_disp_flush(lv_disp_drv_t* driver, const lv_area_t* area, lv_color_t* colors) {
    if (g_disp) copyToScreen(*g_disp, *area, colors);
    lv_disp_flush_ready(driver);
}

// LVGL would clear the whole buffer for every dirty area.
void clearArea(lv_disp_drv_t* driver, uint8_t* buffer, uint32_t) {
    // The buffer holds just the area being drawn, packed from its start: for 100 by 50 pixels,
    // clearing the first 5000 is enough.
    std::memset(buffer, 0, lv_area_get_size(driver->draw_ctx->buf_area) * sizeof(lv_color_t));
}

// What the listeners of this step have asked for belongs in its frame.
void refresh(lv_timer_t* timer) {
    settle();
    _lv_disp_refr_timer(timer);
}

std::unique_ptr<PortDisplay> failed(const char* message) {
    std::puts(message);
    return nullptr;
}

std::unique_ptr<PortDisplay> lvgl_port_disp_open() {
    std::unique_ptr<PortDisplay> port(new (std::nothrow) PortDisplay);
    if (!port) return failed("malloc failed");
    port->fd = Descriptor(open(kPath, O_RDWR | O_CLOEXEC));
    if (!port->fd) {
        std::printf("open %s failed\n", kPath);
        return nullptr;
    }
    if (ioctl(port->fd.get(), FBIOGET_FSCREENINFO, &port->fixed) < 0 ||
        ioctl(port->fd.get(), FBIOGET_VSCREENINFO, &port->variable) < 0) {
        return failed("ioctl failed");
    }
    // From here on this is the length of one screen, not of the device's whole memory: 1280 lines
    // of 3200 bytes give 4096000. The destructor unmaps by the same value, so it must not change
    // while the mapping exists.
    port->fixed.smem_len = port->variable.yres * port->fixed.line_length;
    void* memory = mmap(nullptr, port->fixed.smem_len, PROT_READ | PROT_WRITE, MAP_SHARED, port->fd.get(), 0);
    // mmap reports failure with MAP_FAILED, not null. The port's own pointer is set only after
    // this check, so the destructor never unmaps a failed mapping.
    if (memory == MAP_FAILED) return failed("mmap failed");
    port->memory = static_cast<uint8_t*>(std::memset(memory, 0, port->fixed.smem_len));
    return port;
}

lv_disp_t* registerDisplay() {
    // LVGL keeps pointers to this pair and to the driver, which is why both are static. The size
    // counts pixels, not bytes.
    lv_disp_draw_buf_init(&drawBufferPair, drawBuffers[0], drawBuffers[1], kWidth * kHeight);
    lv_disp_drv_init(&displayDriver);
    displayDriver.screen_transp = 1;
    displayDriver.draw_buf = &drawBufferPair;
    displayDriver.flush_cb = lvgl_port_disp_flush;
    displayDriver.clear_cb = clearArea;
    // The panel's own, unrotated size. With the rotation below, objects see 1280 by 800, and LVGL
    // turns the pixels before it flushes them.
    displayDriver.hor_res = kWidth;
    displayDriver.ver_res = kHeight;
    displayDriver.sw_rotate = 1;
    displayDriver.rotated = LV_DISP_ROT_90;
    lv_disp_t* display = lv_disp_drv_register(&displayDriver);
    lv_timer_set_cb(display->refr_timer, refresh);
    return display;
}

}  // namespace

PortDisplay::~PortDisplay() {
    if (memory) munmap(memory, fixed.smem_len);
}

int kelv_m_lvgl_port_disp_init() {
    if (g_disp) return 0;
    g_disp = lvgl_port_disp_open().release();
    if (!g_disp) {
        std::puts("fbdev_init failed");
        return -1;
    }
    g_disp->display = registerDisplay();
    runtime.running = true;
    return 0;
}

void kelv_m_lvgl_port_disp_deinit() {
    if (!g_disp) {
        std::puts("invalid param");
        return;
    }
    runtime.running = false;
    removeDisplay(g_disp->display);
    // The context was allocated when the driver was registered, and removing a display does not
    // free it. What it holds goes first, then its block, while LVGL's pool still exists: stopLvgl
    // calls this before lv_deinit.
    displayDriver.draw_ctx_deinit(&displayDriver, displayDriver.draw_ctx);
    lv_mem_free(displayDriver.draw_ctx);
    delete std::exchange(g_disp, nullptr);
}

}  // namespace kelv::ui
