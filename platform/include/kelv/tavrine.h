#pragma once

// libtavrine: the customer's card data and QR-code texts.

#include <kelv/nfc.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { TAVRINE_CARD_TEXT_SIZE = 200 };

// Negative on failure.
int tavrine_read_card(kelv_nfc_chip* chip, CardRecord* card, char text[TAVRINE_CARD_TEXT_SIZE]);

// Both give 0 on success.
int tavrine_generate_qrcode(const char* base_url, const char* mac, const char* device_usage, const char* lon,
                            const char* lat, int gps_range, int use_location, char* text, size_t room);
int tavrine_process_qrcode(const char* qrcode_data, char* text, size_t room);

#ifdef __cplusplus
}
#endif
