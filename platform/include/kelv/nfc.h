#pragma once

// libkelv-p-nfc: drives the card reader's chip, through the hardware access that its caller supplies.

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The library calls these on any of its threads.
typedef struct NfcHardwareOps NfcHardwareOps;
struct NfcHardwareOps {
    void (*gpio_set)(NfcHardwareOps* table, uint32_t pin, uint32_t value);
    const uint32_t* gpio_pins;  // two; 0 is a pin that is not wired
    void* reserved_8[2];
    int (*delay_us)(unsigned microseconds);
    void (*delay_ms)(unsigned milliseconds);
    // The three transfers are negative on failure. A read gives the register's value.
    int (*register_read)(NfcHardwareOps* table, const uint8_t* transmit, int length);
    int (*register_write)(NfcHardwareOps* table, const uint8_t* transmit, int length);
    void* reserved_32;
    int (*transfer)(NfcHardwareOps* table, const uint8_t* transmit, int length, uint8_t* receive);
    void (*destroy)(NfcHardwareOps* table);
    void* reserved_44;
    void* context;  // the caller's own
    void* reserved_52;
};
static_assert(sizeof(void*) != 4 ||
              (sizeof(NfcHardwareOps) == 56 && offsetof(NfcHardwareOps, delay_us) == 16 &&
               offsetof(NfcHardwareOps, register_read) == 24 && offsetof(NfcHardwareOps, transfer) == 36 &&
               offsetof(NfcHardwareOps, context) == 48));

// Only the library knows what the words mean.
typedef struct kelv_nfc_config {
    uint32_t words[88];
} kelv_nfc_config;
static_assert(sizeof(kelv_nfc_config) == 352);

typedef struct CardRecord {
    uint8_t card_type;
    uint8_t id[17];
    uint16_t id_len;
    uint8_t type;
    int64_t timestamp;
    int64_t monotonic_timestamp;
} CardRecord;
static_assert(sizeof(CardRecord) == 40 && offsetof(CardRecord, id_len) == 18 &&
              offsetof(CardRecord, type) == 20 && offsetof(CardRecord, timestamp) == 24);

typedef struct kelv_nfc_chip kelv_nfc_chip;
typedef int (*kelv_nfc_card_callback)(kelv_nfc_chip* chip, const CardRecord* card, void* user);

// Null on failure. The library keeps the table.
kelv_nfc_chip* kelv_nfc_init(NfcHardwareOps* hardware, kelv_nfc_config* config, int selector);
// From now on the library calls `callback`, on a thread of its own, for each card that it reads.
void kelv_nfc_cb_register(kelv_nfc_chip* chip, const char* name, kelv_nfc_card_callback callback, int enable,
                          void* user);
void kelv_nfc_deinit(kelv_nfc_chip* chip);

typedef struct kelv_nfs_ops kelv_nfs_ops;
struct kelv_nfs_ops {
    void* reserved[4];
    // Negative on failure. `answer_length` brings the room in, and takes the answer's length out.
    int (*apdu)(kelv_nfs_ops* table, const uint8_t* command, uint16_t length, uint8_t* answer,
                uint16_t* answer_length);
};
static_assert(sizeof(void*) != 4 || offsetof(kelv_nfs_ops, apdu) == 16);

// Null when there is no such reader.
kelv_nfs_ops* kelv_nfc_get_nfs_ops(int selector);

#ifdef __cplusplus
}
#endif
