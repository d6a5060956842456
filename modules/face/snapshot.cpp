#include "modules/face/snapshot.h"

#include <kelv/drv_image.h>
#include <kelv/owners.h>

#include <mutex>

#include "modules/common/log.h"
#include "modules/face/config.h"

namespace kelv::face {

thread_local char pic_file_name[256];

namespace {

constexpr int kFullWidth = 800;
constexpr int kFullHeight = 1280;
constexpr int kQuality = 100;

// From the choice of a name until its file exists.
std::mutex folderMutex;

// The time in milliseconds, or the first after it that no file has: several faces can be concluded at once,
// and the clock can be set back.
void chooseName(const char* folder) {
    auto stamp = static_cast<long long>(glue::log_now_ms());
    do {
        std::snprintf(pic_file_name, sizeof pic_file_name, "%s/%lld.jpg", folder, stamp++);
    } while (access(pic_file_name, F_OK) == 0);
}

}  // namespace
}  // namespace kelv::face

void save_picture(const FacePicture* picture, uint8_t fullSize) {
    using namespace kelv::face;
    pic_file_name[0] = '\0';
    const FlowSettings current = publishedSettings();
    if (current.picPath[0] == '\0') return;

    const int divisor = fullSize ? 1 : 2;
    const kelv::Owned<drv_image, kelv_drv_capturer_image_destroy> scaled(kelv_drv_image_resize_resolution(
        picture->image, kFullWidth / divisor, kFullHeight / divisor, KELV_FILTER_NONE));
    if (!scaled) {
        std::puts("kelv_drv_image_resize_resolution fail");
        return;
    }

    const std::scoped_lock lock(folderMutex);
    chooseName(current.picPath);
    if (kelv_drv_image_process_image_to_picture_file(scaled.get(), KELV_IMAGE_NV12, KELV_PICTURE_JPEG,
                                                     pic_file_name, kQuality) < 0) {
        std::puts("kelv_drv_image_process_image_to_picture_file fail");
        unlink(pic_file_name);  // no script will hear of what was half written
        pic_file_name[0] = '\0';
    }
}
