// The NFC library. It is not linked to the chip, which it reaches through its caller's hardware table alone.
// It trusts the card: of an id or an answer that has not fitted, it still reports the whole length.

#include "platform/sim/nfc/nfc.h"

#include <kelv/owners.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/sim/core/faults.h"

using namespace kelv::sim;

namespace {

constexpr unsigned kPollPeriodMs = 10;
constexpr unsigned kSettlingTimeUs = 100;

std::mutex chipsMutex;
kelv::Immortal<std::map<int, std::unique_ptr<kelv_nfc_chip>>> chips;  // by selector
std::atomic<NfcHardwareOps*> lastHardware;

template <class Clock>
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

}  // namespace

struct kelv_nfc_chip : kelv_nfs_ops {
    explicit kelv_nfc_chip(NfcHardwareOps& hardware) : kelv_nfs_ops{{}, apduOperation}, hardware_(hardware) {}

    bool start() {
        setEnabled(true);
        return read(chip::kVersion) == chip::kKnownVersion;
    }

    void stop() {
        poller_ = {};
        setEnabled(false);
        hardware_.destroy(&hardware_);
    }

    void listen(kelv_nfc_card_callback callback, void* user) {
        poller_ = std::jthread([=, this](const std::stop_token& stopping) {
            for (; !stopping.stop_requested(); hardware_.delay_ms(kPollPeriodMs)) {
                if (const auto record = readCard(card::kPoll)) callback(this, &*record, user);
            }
        });
    }

    std::optional<CardRecord> readCard(card::Frame request) {
        const auto answer = transceive(request, {});
        if (!answer || answer->size() < 2) return std::nullopt;
        CardRecord record{(*answer)[0],
                          {},
                          static_cast<uint16_t>(answer->size() - 2),
                          (*answer)[1],
                          nowMs<std::chrono::system_clock>(),
                          nowMs<std::chrono::steady_clock>()};
        std::copy_n(answer->begin() + 2, std::min<size_t>(record.id_len, sizeof record.id), record.id);
        return record;
    }

    std::optional<Bytes> transceive(card::Frame kind, Bytes frame) {
        frame.insert(frame.begin(), {chip::kFifo, kind});
        const std::scoped_lock lock(fifoMutex_);
        if (!write({chip::kCommand, chip::kClearFifo}) || !write(frame) ||
            !write({chip::kCommand, chip::kTransceive}))
            return std::nullopt;
        const int low = read(chip::kFifoLengthLow);
        const int high = read(chip::kFifoLengthHigh);
        if (low < 0 || high < 0 || low + high == 0) return std::nullopt;

        const Bytes request(1 + (high << 8 | low), chip::kFifo | chip::kRead);
        Bytes answer(request.size());
        if (hardware_.transfer(&hardware_, request.data(), request.size(), answer.data()) < 0)
            return std::nullopt;
        answer.erase(answer.begin());
        return answer;
    }

private:
    static int apduOperation(kelv_nfs_ops* table, const uint8_t* command, uint16_t length, uint8_t* answer,
                             uint16_t* answerLength) {
        if (fails("kelv_nfc_apdu")) return -1;
        const auto bytes =
            exchangeApdu(*static_cast<kelv_nfc_chip*>(table), Bytes(command, command + length));
        if (!bytes) return -1;
        std::copy_n(bytes->begin(), std::min<size_t>(bytes->size(), *answerLength), answer);
        *answerLength = bytes->size();
        return 0;
    }

    void setEnabled(bool enabled) {
        for (int i = 0; i < 2; ++i) hardware_.gpio_set(&hardware_, hardware_.gpio_pins[i], enabled);
        hardware_.delay_us(kSettlingTimeUs);
    }

    int read(chip::Register address) {
        const uint8_t request[] = {static_cast<uint8_t>(address | chip::kRead), 0};
        return hardware_.register_read(&hardware_, request, sizeof request);
    }

    bool write(const Bytes& request) {
        return hardware_.register_write(&hardware_, request.data(), request.size()) == 0;
    }

    NfcHardwareOps& hardware_;
    std::mutex fifoMutex_;
    std::jthread poller_;
};

std::optional<CardRecord> kelv::sim::identifyCard(kelv_nfc_chip& chip) {
    return chip.readCard(card::kIdentify);
}

std::optional<Bytes> kelv::sim::exchangeApdu(kelv_nfc_chip& chip, Bytes command) {
    return chip.transceive(card::kApdu, std::move(command));
}

NfcHardwareOps* kelv::sim::lastNfcHardware() { return lastHardware; }

kelv_nfc_chip* kelv_nfc_init(NfcHardwareOps* hardware, kelv_nfc_config* config, int selector) {
    lastHardware = hardware;
    const std::scoped_lock lock(chipsMutex);
    if (fails(__func__) || !config || chips->contains(selector)) return nullptr;
    auto chip = std::make_unique<kelv_nfc_chip>(*hardware);
    return chip->start() ? chips->emplace(selector, std::move(chip)).first->second.get() : nullptr;
}

void kelv_nfc_cb_register(kelv_nfc_chip* chip, const char*, kelv_nfc_card_callback callback, int enable,
                          void* user) {
    if (!fails(__func__) && enable) chip->listen(callback, user);
}

void kelv_nfc_deinit(kelv_nfc_chip* chip) {
    chip->stop();
    const std::scoped_lock lock(chipsMutex);
    std::erase_if(*chips, [chip](const auto& entry) { return entry.second.get() == chip; });
}

kelv_nfs_ops* kelv_nfc_get_nfs_ops(int selector) {
    const std::scoped_lock lock(chipsMutex);
    const auto found = chips->find(selector);
    return fails(__func__) || found == chips->end() ? nullptr : found->second.get();
}
