#pragma once

// libkelv-m-decoder: finds barcodes in a monochrome image.

#include <assert.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kelv_decoder kelv_decoder;
typedef struct kelv_decoder_image kelv_decoder_image;
typedef struct kelv_symbol kelv_symbol;

typedef struct kelv_decoder_config {
    int32_t words[43];
} kelv_decoder_config;

static_assert(sizeof(kelv_decoder_config) == 172, "the device's layout");

// The symbol is valid until the callback returns.
typedef int (*kelv_symbol_callback)(const char* name, const kelv_symbol* symbol);
// Sees a symbol first, and gives a negative result to leave it to the symbol callback.
typedef int (*kelv_special_callback)(const kelv_symbol* symbol, void* user);

// Null on failure. The size is that of the largest image to scan.
kelv_decoder* kelv_m_decoder_init(const char* name, kelv_decoder_config* config, int width, int pixel_bytes,
                                  int height, int flags, int max_symbols);
// Never while a scan is under way.
void kelv_m_decoder_deinit(kelv_decoder* decoder);

// Negative on failure.
int kelv_m_decoder_register_special_callback(kelv_decoder* decoder, kelv_special_callback callback,
                                             void* user);
int kelv_m_decoder_cb_register(kelv_decoder* decoder, const char* name, kelv_symbol_callback callback,
                               void* user, int flags);
// Reports each symbol on the calling thread.
int kelv_m_decoder_scan_image(kelv_decoder* decoder, const kelv_decoder_image* image);

// Null on failure. The pixels stay the caller's.
kelv_decoder_image* kelv_decoder_image_create(const uint8_t* data, uint32_t width, uint32_t pixel_bytes,
                                              uint32_t height);
void kelv_decoder_image_destory(kelv_decoder_image* image);

const char* kelv_symbol_get_data(const kelv_symbol* symbol);  // may be null
int kelv_symbol_get_type(const kelv_symbol* symbol);
int kelv_symbol_get_quality(const kelv_symbol* symbol);
int kelv_symbol_get_timestamp(const kelv_symbol* symbol);

#ifdef __cplusplus
}
#endif
