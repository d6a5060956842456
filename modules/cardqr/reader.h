#pragma once

#include <kelv/export.h>
#include <kelv/nfc.h>

// Brings the card reader up, and gives the NFC library its way to the chip.
extern "C" {
extern KELV_EXPORT kelv_nfc_config nfc_config;
extern KELV_EXPORT kelv_nfc_chip* app_nfc_chip_handle;  // null while the reader is down

KELV_EXPORT int nfc_init();  // 0, or a kelv::cardqr::InitError
KELV_EXPORT void nfc_deinit();
KELV_EXPORT void spi_destroy(NfcHardwareOps* table);
}

namespace kelv::cardqr {

enum InitError {
    kSpiFailed = -1,
    kGpioInitFailed = -2,
    kGpioRequestFailed = -3,
    kAlreadyUp = -4,
    kChipFailed = -5,
};

}  // namespace kelv::cardqr
