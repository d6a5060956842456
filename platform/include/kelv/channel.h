#pragma once

// libkelv-m-channel: byte channels. The script opens one outside the modules, and passes its handle to them
// as a number.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The number of bytes written, or negative on failure.
int kelv_channel_send(void* channel, const uint8_t* bytes, int length);
// The number of bytes received, 0 when none arrived within `wait`, or negative on failure.
int kelv_channel_recv(void* channel, uint8_t* buffer, int capacity, int wait);
// With `what` 0, drops the input that is pending.
void kelv_channel_flush(void* channel, int what);

#ifdef __cplusplus
}
#endif
