#pragma once

#include <memory>
#include <mutex>
#include <span>

#include "platform/sim/camera/picture.h"

namespace kelv::sim {

// NV12 in full range; the Y plane alone is a monochrome image.
struct CameraFrame {
    CameraFrame(int columns, int rows);  // black

    int width;
    int height;
    std::vector<uint8_t> luma;
    std::vector<uint8_t> chroma;
};

// What one of the device's cameras sees. Safe on any thread.
class Camera {
public:
    using Frame = std::shared_ptr<const CameraFrame>;

    // They are never destroyed.
    static std::span<Camera> all();

    Camera(std::string_view role, std::string_view node, int width, int height)
        : name(role), device(node), width_(width), height_(height) {}

    // The picture as large as it fits, in the middle.
    Frame render(const Picture& picture) const;
    // Null for nothing. One black frame comes first, as when a hand swaps one picture for another.
    void show(Frame frame);
    Frame capture();

    const std::string_view name;
    const std::string_view device;

private:
    const int width_;
    const int height_;
    std::mutex mutex_;
    Frame shown_;
    Frame black_;
    bool swapped_ = false;
};

}  // namespace kelv::sim
