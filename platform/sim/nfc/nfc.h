#pragma once

#include <kelv/nfc.h>

#include <optional>

#include "platform/sim/spi/protocol.h"

// What the NFC library's stand-in offers the other stand-ins, and tests.
namespace kelv::sim {

// Both give none without a card, or when a transfer fails.
std::optional<CardRecord> identifyCard(kelv_nfc_chip& chip);
std::optional<Bytes> exchangeApdu(kelv_nfc_chip& chip, Bytes command);

// The table that kelv_nfc_init was last given.
NfcHardwareOps* lastNfcHardware();

}  // namespace kelv::sim
