#include "modules/cardqr/reader.h"

#include <kelv/common.h>
#include <kelv/gpio.h>
#include <kelv/owners.h>
#include <kelv/spi.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <vector>

#include "modules/common/log.h"

namespace {

using namespace kelv::cardqr;

constexpr char kSpiDevice[] = "/dev/spidev0.0";
constexpr uint32_t kSpiHertz = 10'000'000;
constexpr uint8_t kSpiMode = 0;
constexpr uint8_t kSpiWordBits = 8;

constexpr uint32_t kChipPin = 58;
constexpr uint32_t kChipPinFunction = 4;
constexpr uint32_t kGpioPins[] = {kChipPin, 0};

constexpr int kNfcSelector = 1;

struct SpiContext {
    int fd = -1;
    std::mutex transfers;
};

void releaseSpi(SpiContext* spi) {
    if (spi->fd >= 0) kelv_spi_close(spi->fd);
    std::destroy_at(spi);
    kelv_free(spi);
}

using Spi = kelv::Owned<SpiContext, releaseSpi>;

Spi app_nfc_spi_init() {
    void* memory = kelv_malloc(sizeof(SpiContext));
    if (!memory) {
        kelv_log(error, "kelv_malloc(%u) failed\n", unsigned{sizeof(SpiContext)});
        return nullptr;
    }
    Spi spi(new (memory) SpiContext);
    spi->fd = kelv_spi_open(kSpiDevice, kSpiHertz, kSpiMode, kSpiWordBits);
    if (spi->fd < 0) {
        kelv_log(error, "spi open failed : %s\n", kSpiDevice);
        return nullptr;
    }
    return spi;
}

int spi_exchange(NfcHardwareOps* table, const uint8_t* transmit, int length, uint8_t* receive) {
    auto* spi = static_cast<SpiContext*>(table->context);
    if (!spi || spi->fd <= 0) {
        kelv_log(warn, "spi not ready\n");
        return -1;
    }
    const std::scoped_lock lock(spi->transfers);
    return kelv_spi_exchange(spi->fd, kSpiWordBits, kSpiHertz, transmit, receive, length);
}

// The chip answers the address byte with the register's value.
int readRegister(NfcHardwareOps* table, const uint8_t* transmit, int length) {
    // Every byte sent brings one back, however few of them are wanted.
    std::vector<uint8_t> receive(std::max(length, 2));
    return spi_exchange(table, transmit, length, receive.data()) < 0 ? -1 : receive[1];
}

int writeRegister(NfcHardwareOps* table, const uint8_t* transmit, int length) {
    return readRegister(table, transmit, length) < 0 ? -1 : 0;
}

void setGpio(NfcHardwareOps*, uint32_t pin, uint32_t value) {
    if (pin != 0) kelv_b_gpio_set_value(pin, static_cast<uint8_t>(value));
}

void msleep_resume(unsigned milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1'000'000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

constinit NfcHardwareOps hardware = [] {
    NfcHardwareOps table{};
    table.gpio_set = setGpio;
    table.gpio_pins = kGpioPins;
    table.delay_us = usleep;
    table.delay_ms = msleep_resume;
    table.register_read = readRegister;
    table.register_write = writeRegister;
    table.transfer = spi_exchange;
    table.destroy = spi_destroy;
    return table;
}();

struct ConfigWord {
    size_t offset;
    uint32_t value;
};
constexpr ConfigWord kConfigWords[] = {{4, 1},        {8, 1},       {12, 200}, {16, 0x0800'0101},
                                       {152, 0xFFFF}, {272, 0x101}, {276, 1},  {280, 1}};

}  // namespace

constinit kelv_nfc_config nfc_config = [] {
    kelv_nfc_config config{};
    for (const auto& [offset, value] : kConfigWords) config.words[offset / sizeof value] = value;
    return config;
}();

kelv_nfc_chip* app_nfc_chip_handle = nullptr;

int nfc_init() {
    Spi spi = app_nfc_spi_init();
    if (!spi) {
        kelv_log(error, "app_nfc_spi_init failed\n");
        return kSpiFailed;
    }
    // A running reader keeps the context that it is using.
    if (!app_nfc_chip_handle) {
        spi_destroy(&hardware);  // left by an attempt that failed
        hardware.context = spi.release();
    }

    if (kelv_b_gpio_init() < 0) {
        kelv_log(error, "kelv_b_gpio_init failed\n");
        return kGpioInitFailed;
    }
    if (kelv_b_gpio_request(kChipPin) < 0) {
        kelv_log(error, "kelv_b_gpio_request failed\n");
        return kGpioRequestFailed;
    }
    kelv_b_gpio_set_func(kChipPin, kChipPinFunction);

    const bool alreadyUp = app_nfc_chip_handle != nullptr;
    if (!alreadyUp) app_nfc_chip_handle = kelv_nfc_init(&hardware, &nfc_config, kNfcSelector);
    if (alreadyUp || !app_nfc_chip_handle) {
        kelv_log(error, "app_nfc_chip_handle init failed\n");
        return alreadyUp ? kAlreadyUp : kChipFailed;
    }
    return 0;
}

void nfc_deinit() {
    if (app_nfc_chip_handle) kelv_nfc_deinit(std::exchange(app_nfc_chip_handle, nullptr));
}

void spi_destroy(NfcHardwareOps* table) {
    const Spi spi(static_cast<SpiContext*>(std::exchange(table->context, nullptr)));
}
