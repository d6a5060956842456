#pragma once

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {

void onClick(BasicComponent& self, Function callback, View userData);

// Renders the object into a file: format 0 is BMP, 1 PNG, 2 JPEG, and any other the bare pixels.
void takeSnapshot(lv_obj_t* object, lv_img_cf_t colorFormat, const char* path, int format);

}  // namespace kelv::ui
