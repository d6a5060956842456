// The public headers serve a C program.

#include <kelv/drv_g2d.h>
#include <kelv/drv_image.h>

// One white pixel has to grow to width 2, with luma ((56100 + 128) >> 8) + 16 = 235, then 16 for
// black.
int main(void) {
    const uint8_t white[] = {255, 255, 255};
    drv_image* image = kelv_drv_image_process_rgb888_to_yuv420sp_image(white, 1, 1);
    const int right =
        image && image->width == 2 && image->mplane.virt[0][0] == 235 && image->mplane.virt[0][1] == 16;
    kelv_drv_capturer_image_destroy(image);
    return right && kelv_drv_g2d_deinit() == -1 ? 0 : 1;
}
