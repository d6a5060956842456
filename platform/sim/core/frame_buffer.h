#pragma once

#include <cstddef>

namespace kelv::sim {

// Below root().
inline constexpr char kFrameBufferFile[] = "dev/fb0";
inline constexpr char kTouchFile[] = "dev/input/event1";

// What the frame buffer's driver reports. The panel is mounted on its side.
struct PanelMode {
    int width = 800;
    int height = 1280;
    int depth = 32;

    size_t lineLength() const { return (width * depth + 7) / 8; }
    size_t size() const { return lineLength() * height; }
};

// For the next program that asks; no larger than the default.
void setPanelMode(const PanelMode& mode);

}  // namespace kelv::sim
