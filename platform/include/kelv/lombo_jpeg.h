#pragma once

// liblombo_jpeg: the SoC's hardware JPEG decoder. The calls that give an int give a negative one on failure.

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct jpeg_fast_decoder jpeg_fast_decoder;

// What every caller puts into `format` and `mode`.
enum { JPEG_FAST_FORMAT_NV12 = 2, JPEG_FAST_MODE_FILE = 3 };

typedef struct jpeg_fast_input {
    const char* path;
    uint32_t format;
    uint32_t mode;
    uint32_t width;  // the size that the caller expects; the output tells the size that it got
    uint32_t height;
} jpeg_fast_input;

// Planes 0 and 1 are Y and the U, V pairs. The caller releases each with kelv_drv_memory_free.
typedef struct jpeg_fast_output {
    uint32_t reserved[4];
    uint32_t width;
    uint32_t height;
    uint8_t* virt[3];
    uint32_t phys[3];
    uint32_t size[3];  // in bytes
} jpeg_fast_output;

static_assert(sizeof(void*) != 4 ||
                  (sizeof(jpeg_fast_input) == 20 && offsetof(jpeg_fast_output, virt) == 24 &&
                   offsetof(jpeg_fast_output, size) == 48 && sizeof(jpeg_fast_output) == 60),
              "the device's layout");

// Null on failure.
jpeg_fast_decoder* jpeg_fast_dec_init(void);
void jpeg_fast_dec_deinit(jpeg_fast_decoder* decoder);

int jpeg_fast_read_file_header(jpeg_fast_decoder* decoder, const char* path, uint32_t* width,
                               uint32_t* height);
int jpeg_fast_read_header(jpeg_fast_decoder* decoder, const uint8_t* data, uint32_t length, uint32_t* width,
                          uint32_t* height);

int jpeg_fast_dec_begin(const jpeg_fast_input* input, jpeg_fast_output* output, jpeg_fast_decoder* decoder);
int jpeg_fast_dec_data(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height, int flags,
                       jpeg_fast_output* output, jpeg_fast_decoder* decoder);

#ifdef __cplusplus
}
#endif
