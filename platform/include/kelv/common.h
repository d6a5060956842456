#pragma once

// libkelv-m-common, and the one function of libkelv-m-common-t58.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void* kelv_malloc(size_t size);
void kelv_free(void* memory);

// Both give null on failure, and otherwise memory for the caller to free().
char* kelv_base64_encode(const uint8_t* data, size_t length);
uint8_t* kelv_base64_decode(const char* text, size_t text_length, size_t* length);

// Negative when there is no such file.
int kelv_fileops_exist(const char* path);
int kelv_t58_fileops_file_exist(const char* path);

// Hands out the channels from 0 to below `max_channels`. A held channel has a slot for its holder's context.
typedef struct kelv_channel_manager kelv_channel_manager;

kelv_channel_manager* kelv_channel_manager_create(uint32_t max_channels, uint32_t slot_size);
// Null when the channel is out of range or already held.
void** kelv_channel_manager_request(kelv_channel_manager* manager, uint32_t channel);
// Null when the channel is not held.
void** kelv_channel_manager_get_ctx(kelv_channel_manager* manager, uint32_t channel);
// Negative on failure.
int kelv_channel_manager_release(kelv_channel_manager* manager, void** slot);
void kelv_channel_manager_destroy(kelv_channel_manager* manager);

#ifdef __cplusplus
}
#endif
