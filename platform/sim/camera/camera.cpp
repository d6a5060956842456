/*
 * Turns a picture into the NV12 frame that a camera of a given size would see, and hands frames
 * from the side that shows them to the side that captures them. Rendering touches no shared state,
 * so it runs without the lock; showing and capturing swap shared pointers under it.
 */
#include "platform/sim/camera/camera.h"

#include <libyuv.h>

#include <algorithm>
#include <utility>

namespace kelv::sim {

CameraFrame::CameraFrame(int columns, int rows)
    : width(columns), height(rows), luma(columns * rows, 0), chroma(columns * rows / 2, 128) {}

std::span<Camera> Camera::all() {
    static auto* const cameras = new std::array<Camera, 3>{{
        {"infrared", "/dev/video0", 600, 800},
        {"colour", "/dev/video3", 800, 1280},
        {"barcode", "/dev/video11", 800, 600},
    }};
    return *cameras;
}

Camera::Frame Camera::render(const Picture& picture) const {
    // One side fills the view and the other follows the picture's shape. A 1600x800 picture before
    // a 600x800 camera gets width 1600, clamped to 600, and height 800 * 600 / 1600 = 300. The
    // lower bound of 1 keeps a very thin picture from vanishing.
    const int width = std::clamp(picture.width * height_ / picture.height, 1, width_);
    const int height = std::clamp(picture.height * width_ / picture.width, 1, height_);
    Picture view(width_, height_);
    libyuv::ARGBScale(picture.at(0, 0), picture.stride(), picture.width, picture.height,
                      view.at((width_ - width) / 2, (height_ - height) / 2), view.stride(), width, height,
                      libyuv::kFilterBilinear);

    const auto frame = std::make_shared<CameraFrame>(width_, height_);
    const int half = width_ / 2;
    std::vector<uint8_t> u(frame->chroma.size() / 2), v(u.size());
    // libyuv names the channels from the high byte of a little-endian word, so its ABGR is R, G,
    // B, A in memory, as Rgba holds them. J420 is the full-range form.
    libyuv::ABGRToJ420(view.at(0, 0), view.stride(), frame->luma.data(), width_, u.data(), half, v.data(),
                       half, width_, height_);
    libyuv::MergeUVPlane(u.data(), half, v.data(), half, frame->chroma.data(), width_, half, height_ / 2);
    return frame;
}

void Camera::show(Frame frame) {
    const std::scoped_lock lock(mutex_);
    shown_ = std::move(frame);
    swapped_ = true;
}

Camera::Frame Camera::capture() {
    const std::scoped_lock lock(mutex_);
    // The exchange comes first so that the flag is cleared even when nothing is shown.
    if (!std::exchange(swapped_, false) && shown_) return shown_;
    if (!black_) black_ = std::make_shared<CameraFrame>(width_, height_);
    return black_;
}

}  // namespace kelv::sim
