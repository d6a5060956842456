#pragma once

// libkelv-m-capturer: a monochrome camera that hands its frames to a callback, on a thread of its own.

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kelv_capturer kelv_capturer;

enum { KELV_CAPTURER_GREY = 'G' | 'R' << 8 | 'E' << 16 | 'Y' << 24 };

// The fields without a meaning here are named by the number of their first word.
typedef struct kelv_capturer_config {
    const char* path;
    uint32_t words1[4];
    uint32_t pixel_format;
    uint32_t word6;
    uint8_t word7[4];
    uint32_t words8[8];
} kelv_capturer_config;

typedef struct kelv_isp_config {
    int32_t words[9];
} kelv_isp_config;

typedef struct kelv_capturer_info {
    uint32_t words0[11];
    uint32_t type;        // of the sensor; 0 when there is none
    uint32_t spare[116];  // room for whatever else the library fills in
} kelv_capturer_info;

// Valid until the callback returns.
typedef struct kelv_capturer_frame {
    uint32_t word0;
    uint32_t width;
    uint32_t height;
    uint32_t pixel_bytes;
    const uint8_t* data;
} kelv_capturer_frame;

static_assert(sizeof(void*) != 4 ||
                  (sizeof(kelv_capturer_config) == 64 && offsetof(kelv_capturer_config, pixel_format) == 20 &&
                   offsetof(kelv_capturer_config, word7) == 28 && sizeof(kelv_isp_config) == 36 &&
                   offsetof(kelv_capturer_info, type) == 44 && offsetof(kelv_capturer_frame, data) == 16),
              "the device's layout");

typedef int (*kelv_capturer_callback)(const char* name, const kelv_capturer_frame* frame, void* user);

// Null on failure.
kelv_capturer* kelv_m_capturer_init(kelv_capturer_config* configs, int count, kelv_isp_config* isp);
void kelv_m_capturer_deinit(kelv_capturer* capturer);

// Negative on failure.
int kelv_m_capturer_get_info(kelv_capturer* capturer, kelv_capturer_info* info);
int kelv_m_capturer_cb_register(kelv_capturer* capturer, const char* name, kelv_capturer_callback callback,
                                void* user);

#ifdef __cplusplus
}
#endif
