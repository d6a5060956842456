#pragma once

// libkelv-b-spi: full-duplex transfers over a Linux SPI device.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// A descriptor, or negative on failure.
int kelv_spi_open(const char* path, uint32_t hertz, uint8_t mode, uint8_t word_bits);
// Sends and receives `length` bytes each. Negative on failure.
int kelv_spi_exchange(int fd, uint8_t word_bits, uint32_t hertz, const uint8_t* transmit, uint8_t* receive,
                      int length);
void kelv_spi_close(int fd);

#ifdef __cplusplus
}
#endif
