/*
 * Lets a C caller activate the reader library and read a card, with the caller doing the input and
 * output. Activation takes texts and an HTTP callback with the caller's own pointer. Reading takes
 * a second configuration and a pair of callbacks for APDUs and TCP, and has a card record to fill
 * in. The assertions pin the layouts, those of structs with pointers only where a pointer has four
 * bytes.
 */
#pragma once

// libkelv-m-eid: reads electronic identity cards. Its caller supplies the transports, which it calls before
// it returns.

#include <kelv/net.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct eid_http_call {
    const char* text;
    const char* body;
    int32_t body_length;
    int32_t option;
} eid_http_call;

// An answer brings at most 1024 bytes, and a full one leaves no room in data for a terminator.
typedef struct eid_http_answer {
    char data[1024];
    int32_t length;
} eid_http_answer;
static_assert(offsetof(eid_http_answer, length) == 1024);

typedef struct eid_active_config {
    char text1[128];
    char text2[128];
    char text3[32];
    char text4[256];
    int (*http)(void* user, const eid_http_call* call, eid_http_answer* answer);
    void* user;
} eid_active_config;
// The texts take 128 + 128 + 32 + 256 = 544 bytes, and two pointers of four bytes make 552.
static_assert(sizeof(void*) != 4 ||
              (sizeof(eid_active_config) == 552 && offsetof(eid_active_config, text3) == 256 &&
               offsetof(eid_active_config, text4) == 288 && offsetof(eid_active_config, http) == 544));

// Has no pointers, so its layout is checked on 64-bit builds too: 128 + 7 * 4 = 156, then 284, 412
// and 416.
typedef struct eid_reader_config {
    char text1[128];
    int32_t numbers[7];
    char text2[128];
    char text3[128];
    int32_t last_number;
} eid_reader_config;
static_assert(sizeof(eid_reader_config) == 416 && offsetof(eid_reader_config, text2) == 156 &&
              offsetof(eid_reader_config, text3) == 284);

// Any other operation closes too.
enum { EID_TCP_CONNECT = 1, EID_TCP_SEND = 2, EID_TCP_RECEIVE = 3, EID_TCP_CLOSE = 4 };

// Neither callback has a user pointer; the selector and the service are their only context.
typedef struct eid_io_callbacks {
    int (*apdu)(const uint8_t* command, int length, uint8_t* response, int room, int nfc_selector);
    int nfc_selector;
    int (*tcp)(int operation, const uint8_t* bytes, int length, uint8_t* buffer, int room,
               eid_tcp_config* service);
    eid_tcp_config* service;
} eid_io_callbacks;
static_assert(sizeof(void*) != 4 || (sizeof(eid_io_callbacks) == 16 && offsetof(eid_io_callbacks, tcp) == 8));

// The texts lie without gaps, so resizing one moves those behind it. The attribute raises the
// alignment from 1 to 4 and adds no padding, as 5612 is a multiple of 4.
typedef struct eid_card_info {
    char name[32];
    char sex[5];
    char nation[30];
    char birthday[17];
    char address[140];
    char idCardNo[37];
    char grantDept[60];
    char userLifeBegin[17];
    char userLifeEnd[17];
    char reserved[5257];
} __attribute__((aligned(4))) eid_card_info;
static_assert(sizeof(eid_card_info) == 5612 && offsetof(eid_card_info, sex) == 32 &&
              offsetof(eid_card_info, nation) == 37 && offsetof(eid_card_info, birthday) == 67 &&
              offsetof(eid_card_info, address) == 84 && offsetof(eid_card_info, idCardNo) == 224 &&
              offsetof(eid_card_info, grantDept) == 261 && offsetof(eid_card_info, userLifeBegin) == 321 &&
              offsetof(eid_card_info, userLifeEnd) == 338);

// Both are negative on failure.
int kelv_m_eid_active(eid_active_config* config, int* status);
int kelv_m_eid_read_info(eid_reader_config* config, eid_io_callbacks* io, eid_card_info* info);

const char* kelv_m_eid_version(void);

#ifdef __cplusplus
}
#endif
