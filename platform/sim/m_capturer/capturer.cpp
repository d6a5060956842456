// The monochrome capturer. As with a video device, only one at a time can have a camera.

#include "platform/sim/m_capturer/capturer.h"

#include <kelv/m_capturer.h>

#include <algorithm>
#include <atomic>

#include "platform/sim/camera/camera.h"
#include "platform/sim/camera/frame_thread.h"
#include "platform/sim/core/faults.h"

using namespace kelv::sim;

struct kelv_capturer {
    Camera& camera;
    std::optional<FrameThread> thread{};
};

namespace {

std::atomic<uint32_t> sensorType = 1;
std::atomic<bool> busy;

}  // namespace

void kelv::sim::setSensorType(uint32_t type) { sensorType = type; }

kelv_capturer* kelv_m_capturer_init(kelv_capturer_config* configs, int count, kelv_isp_config* isp) {
    if (fails(__func__) || count != 1 || !isp || configs->pixel_format != KELV_CAPTURER_GREY) return nullptr;
    const auto camera = std::ranges::find(Camera::all(), configs->path, &Camera::device);
    return camera == Camera::all().end() || busy.exchange(true) ? nullptr : new kelv_capturer{*camera};
}

void kelv_m_capturer_deinit(kelv_capturer* capturer) {
    fails(__func__);
    delete capturer;
    busy = false;
}

int kelv_m_capturer_get_info(kelv_capturer*, kelv_capturer_info* info) {
    if (fails(__func__)) return -1;
    info->type = sensorType;
    return 0;
}

int kelv_m_capturer_cb_register(kelv_capturer* capturer, const char* name, kelv_capturer_callback callback,
                                void* user) {
    if (fails(__func__)) return -1;
    capturer->thread.emplace([=, &camera = capturer->camera, label = std::string(name)] {
        const Camera::Frame seen = camera.capture();
        const kelv_capturer_frame frame{0, static_cast<uint32_t>(seen->width),
                                        static_cast<uint32_t>(seen->height), 1, seen->luma.data()};
        callback(label.c_str(), &frame, user);
    });
    return 0;
}
