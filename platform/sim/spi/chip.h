#pragma once

#include <optional>
#include <span>

#include "platform/sim/spi/protocol.h"

// The reader chip on the SPI bus, and the card before its antenna. Safe on any thread.
namespace kelv::sim {

struct Card {
    uint8_t cardType = 0;
    uint8_t type = 0;
    Bytes id;
    Bytes data;
};

// In place of the card that was there.
void setCard(std::optional<Card> card);

void transferWithChip(std::span<const uint8_t> transmit, uint8_t* receive);

}  // namespace kelv::sim
