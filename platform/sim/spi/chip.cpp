#include "platform/sim/spi/chip.h"

#include <kelv/owners.h>

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/sim/gpio/pins.h"

namespace kelv::sim {
namespace {

constexpr uint32_t kEnablePin = 58;

Bytes answerApdu(const Card& card, const Bytes& command) {
    if (command.size() != 5 || command[0] != 0x00 || command[1] != 0xB0) return {0x6E, 0x00};
    auto data =
        std::span(card.data).subspan(std::min<size_t>(command[2] << 8 | command[3], card.data.size()));
    if (const size_t count = command[4]; count != 0 && count < data.size()) data = data.first(count);
    Bytes answer(data.begin(), data.end());
    answer.insert(answer.end(), {0x90, 0x00});
    return answer;
}

class Chip {
public:
    void setCard(std::optional<Card> card) {
        card_ = std::move(card);
        polled_ = false;
    }

    uint8_t read(uint8_t address) {
        if (address == chip::kVersion) return chip::kKnownVersion;
        if (address == chip::kFifoLengthLow) return fifo_.size();
        if (address == chip::kFifoLengthHigh) return fifo_.size() >> 8;
        if (address != chip::kFifo || fifo_.empty()) return 0;
        const uint8_t value = fifo_.front();
        fifo_.pop_front();
        return value;
    }

    void write(uint8_t address, uint8_t value) {
        if (address == chip::kFifo) fifo_.push_back(value);
        if (address != chip::kCommand) return;
        const Bytes answer = value == chip::kTransceive ? transceive() : Bytes();
        fifo_.assign(answer.begin(), answer.end());
    }

private:
    Bytes transceive() {
        if (!card_ || fifo_.empty()) return {};
        if (fifo_.front() == card::kApdu) return answerApdu(*card_, Bytes(fifo_.begin() + 1, fifo_.end()));
        if (fifo_.front() == card::kPoll && std::exchange(polled_, true)) return {};
        Bytes answer = card_->id;
        answer.insert(answer.begin(), {card_->cardType, card_->type});
        return answer;
    }

    std::deque<uint8_t> fifo_;
    std::optional<Card> card_;
    bool polled_ = false;
};

std::mutex mutex;
Immortal<Chip> theChip;

}  // namespace

void setCard(std::optional<Card> card) {
    const std::scoped_lock lock(mutex);
    theChip->setCard(std::move(card));
}

void transferWithChip(std::span<const uint8_t> transmit, uint8_t* receive) {
    std::fill_n(receive, transmit.size(), 0);
    if (!pinIsHigh(kEnablePin)) return;
    const std::scoped_lock lock(mutex);
    for (size_t i = 1; i < transmit.size(); ++i) {
        if (transmit[0] & chip::kRead) {
            receive[i] = theChip->read(transmit[0] & ~chip::kRead);
        } else {
            theChip->write(transmit[0], transmit[i]);
        }
    }
}

}  // namespace kelv::sim
