// The face cameras' capturer. An image shares its pixels with the camera.

#include "platform/sim/qzcapturer/capturer.h"

#include <kelv/qzcapturer.h>

#include <algorithm>
#include <atomic>

#include "platform/sim/camera/camera.h"
#include "platform/sim/core/faults.h"

using namespace kelv::sim;

namespace {

std::atomic<int> imageCount;

struct Image : drv_image {
    explicit Image(Camera::Frame captured) : drv_image(), frame(std::move(captured)) {
        width = frame->width;
        height = frame->height;
        for (const auto* plane : {&frame->luma, &frame->chroma}) {
            mplane.virt[mplane.count] = const_cast<uint8_t*>(plane->data());
            mplane.size[mplane.count++] = plane->size();
        }
        ++imageCount;
    }
    ~Image() { --imageCount; }

    const Camera::Frame frame;
};

}  // namespace

std::optional<int> kelv::sim::openCamera(std::string_view name) {
    const auto cameras = Camera::all();
    const auto camera = std::ranges::find(cameras, name, &Camera::name);
    if (camera == cameras.end()) return std::nullopt;
    return camera - cameras.begin() + 1;
}

int kelv::sim::cameraImageCount() { return imageCount; }

drv_image* kelv_m_capturer_read(int capturer) {
    if (fails(__func__) || capturer < 1 || capturer > std::ssize(Camera::all())) return nullptr;
    return new Image(Camera::all()[capturer - 1].capture());
}

void kelv_m_capturer_image_destroy(drv_image* image) { delete static_cast<Image*>(image); }
