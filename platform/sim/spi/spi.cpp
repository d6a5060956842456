// The SPI functions, with the reader chip as the one device on the bus.

#include <fcntl.h>
#include <kelv/spi.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string_view>

#include "platform/sim/core/faults.h"
#include "platform/sim/spi/chip.h"

namespace {

using kelv::sim::fails;

bool suitsChip(uint32_t hertz, uint8_t wordBits) { return hertz == 10'000'000 && wordBits == 8; }

}  // namespace

int kelv_spi_open(const char* path, uint32_t hertz, uint8_t mode, uint8_t wordBits) {
    if (fails(__func__) || std::string_view(path) != "/dev/spidev0.0" || mode != 0 ||
        !suitsChip(hertz, wordBits))
        return -1;
    return memfd_create("spidev0.0", MFD_CLOEXEC);  // a real descriptor, so that a leak shows
}

int kelv_spi_exchange(int fd, uint8_t wordBits, uint32_t hertz, const uint8_t* transmit, uint8_t* receive,
                      int length) {
    if (fails(__func__) || fcntl(fd, F_GETFD) < 0 || length < 0 || !suitsChip(hertz, wordBits)) return -1;
    kelv::sim::transferWithChip({transmit, static_cast<size_t>(length)}, receive);
    return length;
}

void kelv_spi_close(int fd) { close(fd); }
