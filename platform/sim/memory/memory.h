#pragma once

#include <kelv/drv_capturer.h>

#include <cstddef>
#include <memory>
#include <span>

// What the other stand-ins and the tests know of the contiguous memory. Safe on any thread.
namespace kelv::sim {

// The buffers that have not been freed: one for each plane of a frame, or one for the whole frame.
size_t contiguousBufferCount();

// How new frames lie: each plane in a buffer of its own, or all in one buffer, each plane at the next
// multiple of the frame's plane alignment, as one allocation per frame puts them.
enum class FrameLayout { bufferPerPlane, oneBuffer };
void setFrameLayout(FrameLayout layout);

// The sanitizer does not see into libyuv and its like. While this is on, each new buffer ends at a page that
// faults when touched.
void guardContiguousBuffers(bool on);

// The bytes behind a dma-buf descriptor, or null. As with an import, they stay for as long as they are held.
using DmaBuffer = std::shared_ptr<const std::span<uint8_t>>;
DmaBuffer importDmaBuffer(int fd);

// The image record that each frame carries, and back. Null for anything but a live frame or its record.
drv_image* imageOfFrame(const kelv_frame* frame);
kelv_frame* frameOfImage(const drv_image* image);

}  // namespace kelv::sim
