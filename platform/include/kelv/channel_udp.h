#pragma once

// libkelv-m-channel: the UDP group channel. Each call that returns an int is negative on failure.

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct kelv_udp_channel;

// Called on the library's own thread, once for each datagram; `text` is zero-terminated. Returns 0.
using kelv_udp_callback = int (*)(const char* text, int length, void* user);

struct kelv_udp_config {
    char group_ip[16];
    uint16_t group_port;
    uint8_t ttl;
    kelv_udp_callback callback;
    void* user;
};
static_assert(offsetof(kelv_udp_config, group_port) == 16 && offsetof(kelv_udp_config, ttl) == 18);
static_assert(sizeof(void*) != 4 ||
              (sizeof(kelv_udp_config) == 28 && offsetof(kelv_udp_config, callback) == 20 &&
               offsetof(kelv_udp_config, user) == 24));

// Null on failure.
kelv_udp_channel* kelv_m_channel_udp_create(const kelv_udp_config* config);
void kelv_m_channel_udp_destory(kelv_udp_channel* channel);
int kelv_m_channel_udp_socket_reopen(kelv_udp_channel* channel);
int kelv_m_channel_udp_send(kelv_udp_channel* channel, const char* text, int length);
int kelv_m_channel_udp_register_config_cb(kelv_udp_channel* channel, kelv_udp_callback callback, void* user);
// Applies the group address, the port and the time to live.
int kelv_m_channel_udp_set_config(kelv_udp_channel* channel, const kelv_udp_config* config);
}
