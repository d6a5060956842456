#include "platform/sim/panel/panel.h"

#include <fcntl.h>
#include <kelv/owners.h>
#include <linux/input.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <span>

#include "platform/sim/core/device.h"
#include "platform/sim/core/frame_buffer.h"

namespace kelv::sim::panel {
namespace {

constexpr uint32_t kRgb = 0xFFFFFF;

Descriptor openNode(const char* file, int flags) {
    return Descriptor(open((root() + '/' + file).c_str(), flags | O_CLOEXEC));
}

// The panel is mounted on its side: its first line is the right edge of the picture.
constexpr int lineOf(int x) { return kWidth - 1 - x; }
constexpr int indexOf(int x, int y) { return lineOf(x) * kHeight + y; }

void readPixels(std::span<uint32_t> pixels, int first) {
    const Descriptor buffer = openNode(kFrameBufferFile, O_RDONLY);
    if (pread(buffer.get(), pixels.data(), pixels.size_bytes(), off_t(first) * 4) < 0) {
        std::ranges::fill(pixels, 0);
    }
}

// In one write, so that a poll never sees half a touch.
bool send(std::initializer_list<std::array<int, 3>> reports) {
    std::vector<input_event> events;
    for (const auto& [type, code, value] : reports) {
        input_event& event = events.emplace_back();
        event.type = type;
        event.code = code;
        event.value = value;
    }
    const Descriptor device = openNode(kTouchFile, O_WRONLY | O_NONBLOCK);
    return device && write(device.get(), events.data(), std::span(events).size_bytes()) > 0;
}

}  // namespace

uint32_t pixel(int x, int y) {
    uint32_t value = 0;
    readPixels({&value, 1}, indexOf(x, y));
    return value & kRgb;
}

std::vector<uint32_t> picture() {
    std::vector<uint32_t> sideways(kWidth * kHeight), upright(sideways.size());
    readPixels(sideways, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) upright[y * kWidth + x] = sideways[indexOf(x, y)] & kRgb;
    }
    return upright;
}

bool savePng(const char* path) {
    std::vector<uint8_t> bytes;
    for (const uint32_t color : picture()) {
        for (const int shift : {16, 8, 0}) bytes.push_back(color >> shift);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, false, bytes.data(), 0, nullptr);
}

bool sendInput(int type, int code, int value) { return send({{type, code, value}}); }

bool touch(int x, int y, bool pressed) {
    return send({{EV_ABS, ABS_MT_POSITION_X, y},
                 {EV_ABS, ABS_MT_POSITION_Y, lineOf(x)},
                 {EV_KEY, BTN_TOUCH, pressed},
                 {EV_SYN, SYN_REPORT, 0}});
}

}  // namespace kelv::sim::panel
