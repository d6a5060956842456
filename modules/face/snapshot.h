#pragma once

#include <kelv/drv_face.h>
#include <kelv/export.h>

namespace kelv::face {

// The file that this thread's last save_picture wrote; empty when it wrote none.
extern thread_local char pic_file_name[256];

}  // namespace kelv::face

// Writes the face's frame into the snapshot folder as a JPEG of 800 x 1280, or of half that. On any thread.
extern "C" KELV_EXPORT void save_picture(const FacePicture* picture, uint8_t fullSize);
