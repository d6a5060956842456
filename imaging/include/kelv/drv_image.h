#pragma once

// libkelv-imaging: pictures. No function keeps state or changes its input, so all are safe on any thread.
//
// An int result is 0, or -1 on failure. An image result is null on failure, and otherwise a new image to
// release with kelv_drv_capturer_image_destroy. A buffer handed out through a pointer is the caller's to
// free(). "yuv420sp" is NV12 and "yuv420p" is I420; RGB and BGR buffers are unpadded rows of 3 x width bytes.

#include <kelv/drv_capturer.h>
#include <kelv/export.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { KELV_IMAGE_I420 = 0, KELV_IMAGE_NV12 = 1 };  // image_type

enum { KELV_PICTURE_JPEG = 0, KELV_PICTURE_BMP = 1, KELV_PICTURE_PNG = 2, KELV_PICTURE_UNKNOWN = 3 };

enum { KELV_FILTER_NONE = 0, KELV_FILTER_LINEAR = 1, KELV_FILTER_BILINEAR = 2, KELV_FILTER_BOX = 3 };

enum {
    KELV_FILL_CENTRE = 0,
    KELV_FILL_TOP_RIGHT = 1,
    KELV_FILL_BOTTOM_RIGHT = 2,
    KELV_FILL_TOP_LEFT = 3,
    KELV_FILL_BOTTOM_LEFT = 4
};

typedef struct image_fill_param {
    uint32_t mode;    // where the image goes on the canvas
    uint32_t colour;  // 0xRRGGBB
    uint32_t dest_width;
    uint32_t dest_height;
} image_fill_param;

// Colour conversions. An image made from an odd size is one black column or row larger.

KELV_EXPORT void kelv_drv_image_process_yuv420p_to_rgb888(const drv_image* image, uint8_t* rgb);
KELV_EXPORT void kelv_drv_image_process_yuv420p_to_bgr888(const drv_image* image, uint8_t* bgr);
KELV_EXPORT void kelv_drv_image_process_yuv420sp_to_rgb888(const drv_image* image, uint8_t* rgb);
KELV_EXPORT void kelv_drv_image_process_yuv420sp_to_bgr888(const drv_image* image, uint8_t* bgr);
KELV_EXPORT drv_image* kelv_drv_image_process_rgb888_to_yuv420p_image(const uint8_t* rgb, uint32_t width,
                                                                      uint32_t height);
KELV_EXPORT drv_image* kelv_drv_image_process_bgr888_to_yuv420p_image(const uint8_t* bgr, uint32_t width,
                                                                      uint32_t height);
KELV_EXPORT drv_image* kelv_drv_image_process_rgb888_to_yuv420sp_image(const uint8_t* rgb, uint32_t width,
                                                                       uint32_t height);
KELV_EXPORT drv_image* kelv_drv_image_process_bgr888_to_yuv420sp_image(const uint8_t* bgr, uint32_t width,
                                                                       uint32_t height);

// Geometry. All but the first take NV12. A cut starts inside the image, and ends at its edges at the latest.

KELV_EXPORT drv_image* kelv_drv_image_process_yuv420p_cut(const drv_image* image, uint32_t x, uint32_t y,
                                                          uint32_t width, uint32_t height);
KELV_EXPORT drv_image* kelv_drv_image_process_yuv420sp_cut(const drv_image* image, uint32_t x, uint32_t y,
                                                           uint32_t width, uint32_t height);
KELV_EXPORT drv_image* kelv_drv_image_resize_resolution(const drv_image* image, int width, int height,
                                                        uint32_t filter);
KELV_EXPORT drv_image* kelv_drv_image_process_yuv420sp_image_mirror(const drv_image* image);
// By 90, 180 or 270 degrees, clockwise.
KELV_EXPORT drv_image* kelv_drv_image_process_yuv420sp_image_rotation(const drv_image* image, int angle);
KELV_EXPORT drv_image* kelv_drv_image_process_yuv420sp_image_fill(const drv_image* image,
                                                                  const image_fill_param* param);

// Pictures of any of the three formats, which readers tell by the first bytes. Only JPEG uses `quality`.

KELV_EXPORT drv_image* kelv_drv_image_process_picture_file_to_image(const char* path, uint32_t image_type);
KELV_EXPORT drv_image* kelv_drv_image_process_picture_data_to_image(const uint8_t* data, uint32_t length,
                                                                    uint32_t image_type);
KELV_EXPORT int kelv_drv_image_process_image_to_picture_file(const drv_image* image, uint32_t image_type,
                                                             uint32_t picture_type, const char* path,
                                                             int quality);
KELV_EXPORT int kelv_drv_image_process_image_to_picture_data(const drv_image* image, uint32_t image_type,
                                                             uint32_t picture_type, int quality,
                                                             uint8_t** out, uint32_t* out_length);

// JPEG. The quality is limited to 0..100.

KELV_EXPORT int kelv_drv_image_process_jpeg_file_to_rgb888(const char* path, uint32_t* width,
                                                           uint32_t* height, uint8_t** rgb);
KELV_EXPORT int kelv_drv_image_process_jpeg_data_to_rgb888(const uint8_t* data, uint32_t length,
                                                           uint32_t* width, uint32_t* height, uint8_t** rgb);
KELV_EXPORT int kelv_drv_image_process_rgb888_to_jpeg_file(const char* path, const uint8_t* rgb,
                                                           uint32_t width, uint32_t height, int quality);
KELV_EXPORT int kelv_drv_image_process_rgb888_to_jpeg_data(const uint8_t* rgb, uint32_t width,
                                                           uint32_t height, uint8_t** out,
                                                           uint32_t* out_length, int quality);
KELV_EXPORT drv_image* kelv_drv_image_process_jpeg_file_to_image(const char* path, uint32_t image_type);
KELV_EXPORT drv_image* kelv_drv_image_process_jpeg_data_to_image(const uint8_t* data, uint32_t length,
                                                                 uint32_t image_type);
KELV_EXPORT int kelv_drv_image_process_image_to_jpeg_file(const drv_image* image, uint32_t image_type,
                                                          const char* path, int quality);
KELV_EXPORT int kelv_drv_image_process_image_to_jpeg_data(const drv_image* image, uint32_t image_type,
                                                          int quality, uint8_t** out, uint32_t* out_length);

// JPEG to NV12 on the hardware decoder.

KELV_EXPORT drv_image* kelv_drv_image_hal_jpeg_file_yuv420sp_decode(const char* path);
KELV_EXPORT drv_image* kelv_drv_image_hal_jpeg_data_yuv420sp_decode(const uint8_t* data, uint32_t length);

// BMP: uncompressed, read with 24 or 32 bits a pixel and written with 24.

KELV_EXPORT drv_image* kelv_drv_image_process_bmp_file_to_image(const char* path, uint32_t image_type);
KELV_EXPORT drv_image* kelv_drv_image_process_bmp_data_to_image(const uint8_t* data, uint32_t length,
                                                                uint32_t image_type);
KELV_EXPORT int kelv_drv_image_process_image_to_bmp_file(const drv_image* image, uint32_t image_type,
                                                         const char* path);
KELV_EXPORT int kelv_drv_image_process_image_to_bmp_data(const drv_image* image, uint32_t image_type,
                                                         uint8_t** out, uint32_t* out_length);

// PNG; grey ones are refused. A tenth of `quality` is the compression level, and a negative one the default.

KELV_EXPORT drv_image* kelv_drv_image_process_png_file_to_image(const char* path, uint32_t image_type);
KELV_EXPORT drv_image* kelv_drv_image_process_png_data_to_image(const uint8_t* data, uint32_t length,
                                                                uint32_t image_type);
KELV_EXPORT int kelv_drv_image_process_rgb888_to_png_file(const char* path, const uint8_t* rgb,
                                                          uint32_t width, uint32_t height, int quality);
KELV_EXPORT int kelv_drv_image_process_rgb888_to_png_data(const uint8_t* rgb, uint32_t width, uint32_t height,
                                                          uint8_t** out, uint32_t* out_length, int quality);
KELV_EXPORT int kelv_drv_image_process_image_to_png_file(const drv_image* image, uint32_t image_type,
                                                         const char* path, int quality);
KELV_EXPORT int kelv_drv_image_process_image_to_png_data(const drv_image* image, uint32_t image_type,
                                                         int quality, uint8_t** out, uint32_t* out_length);

#ifdef __cplusplus
}
#endif
