#pragma once

#include <lvgl.h>

#include <optional>
#include <vector>

// Picture files: NAME.png, and NAME.bin in LVGL's own format. Any of them can be damaged, too large for an
// image header, or replaced at any moment.
namespace kelv::ui {

struct Picture {
    lv_img_header_t header;
    std::vector<uint8_t> data;  // as much as the header promises
};

std::optional<lv_img_header_t> readPictureHeader(const char* path);
std::optional<Picture> readPicture(const char* path);

}  // namespace kelv::ui
