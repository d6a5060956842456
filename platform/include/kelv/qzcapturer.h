#pragma once

// libkelv-m-qzcapturer: the cameras of the face driver. The script opens them outside the modules, and passes
// their handles on as numbers.

#include <kelv/drv_capturer.h>

#ifdef __cplusplus
extern "C" {
#endif

// The next image, or null.
drv_image* kelv_m_capturer_read(int capturer);
void kelv_m_capturer_image_destroy(drv_image* image);

#ifdef __cplusplus
}
#endif
