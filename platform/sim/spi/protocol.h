#pragma once

#include <cstdint>
#include <vector>

// What the NFC library's stand-in, the simulated chip and the simulated card say to each other.
namespace kelv::sim {

using Bytes = std::vector<uint8_t>;

// An SPI transfer is a register's address, with kRead or without, and then any number of its values.
namespace chip {

enum Register : uint8_t { kVersion = 1, kCommand, kFifo, kFifoLengthLow, kFifoLengthHigh };
inline constexpr uint8_t kRead = 0x80;
inline constexpr uint8_t kKnownVersion = 0x4B;

enum Command : uint8_t {
    kClearFifo = 1,
    kTransceive,  // sends the FIFO to the card, and puts its answer there: nothing when there is none
};

}  // namespace chip

namespace card {

// The first byte of a frame.
enum Frame : uint8_t {
    kIdentify = 1,  // answered with the card's two type bytes and its id
    kPoll,          // the same, but only once each time that the card is presented
    kApdu,          // an ISO/IEC 7816-4 command follows
};

// READ BINARY, the one command that the card knows. A count of 0 asks for all the rest.
inline Bytes readBinary(uint16_t offset, uint8_t count) {
    return {0x00, 0xB0, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset), count};
}

// Takes the status bytes off an answer; false unless they report success.
inline bool takeStatus(Bytes& answer) {
    if (answer.size() < 2 || answer.end()[-2] != 0x90 || answer.back() != 0x00) return false;
    answer.resize(answer.size() - 2);
    return true;
}

}  // namespace card
}  // namespace kelv::sim
