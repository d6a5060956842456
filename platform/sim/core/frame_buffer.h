#pragma once

#include <cstdint>

namespace kelv::sim {

// Below root().
inline constexpr char kFrameBufferFile[] = "dev/fb0";
inline constexpr char kTouchFile[] = "dev/input/event1";

// What the frame buffer's driver reports. The panel is mounted on its side.
struct PanelMode {
    int width = 800;
    int height = 1280;
    int depth = 32;

    uint64_t lineLength() const { return (uint64_t(width) * depth + 7) / 8; }
    uint64_t size() const { return lineLength() * height; }
};

// For the next program that asks. A mode with a negative number, or more than the frame buffer's file holds,
// is refused: the program would map memory past the file's end.
bool setPanelMode(const PanelMode& mode);

}  // namespace kelv::sim
