#pragma once

// The TCP channel of libkelv-m-channel, and the HTTP request of libkelv-m-net.

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct eid_tcp_config {
    char host[300];
    uint16_t port;
    int32_t reserved;
    int32_t receive_timeout_ms;
    int (*callback)(void);
} eid_tcp_config;
static_assert(sizeof(void*) != 4 || (sizeof(eid_tcp_config) == 316 && offsetof(eid_tcp_config, port) == 300 &&
                                     offsetof(eid_tcp_config, receive_timeout_ms) == 308));

typedef struct kelv_tcp_channel kelv_tcp_channel;

// Connects. Null on failure.
kelv_tcp_channel* kelv_channel_tcp_create(eid_tcp_config* config);
// Both give a number of bytes, or negative on failure.
int kelv_channel_tcp_send(kelv_tcp_channel* channel, const uint8_t* bytes, int length);
int kelv_channel_tcp_recv(kelv_tcp_channel* channel, uint8_t* buffer, int capacity, int timeout_ms);
// Accepts null.
void kelv_channel_tcp_destory(kelv_tcp_channel* channel);

typedef struct eid_http_request {
    char text[512];
    char reserved_512[128];
    int32_t option;
    int32_t reserved_644;
} eid_http_request;
static_assert(sizeof(eid_http_request) == 648 && offsetof(eid_http_request, option) == 640);

typedef struct kelv_http_response {
    char* body;  // for the caller to free(), after a failure too
    int32_t length;
} kelv_http_response;

typedef struct kelv_http_callbacks {
    void* reserved_0[10];
    int (*callback)(void);
    void* reserved_44;
} kelv_http_callbacks;
static_assert(sizeof(void*) != 4 ||
              (sizeof(kelv_http_callbacks) == 48 && offsetof(kelv_http_callbacks, callback) == 40));

// Negative on failure.
int kelv_channel_http_request(eid_http_request* request, const char* body, int length,
                              kelv_http_response* response, kelv_http_callbacks* callbacks);

#ifdef __cplusplus
}
#endif
