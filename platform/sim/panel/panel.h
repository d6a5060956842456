#pragma once

#include <cstdint>
#include <vector>

// The simulated panel as the person in front of it knows it: upright, and touched with a finger. It works on
// the device's files, so it also serves from another process.
namespace kelv::sim::panel {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 800;

// 0xRRGGBB, from a frame buffer of the default mode.
uint32_t pixel(int x, int y);
std::vector<uint32_t> picture();
bool savePng(const char* path);

// False when nobody reads the touch device.
bool sendInput(int type, int code, int value);
bool touch(int x, int y, bool pressed);

}  // namespace kelv::sim::panel
