// The memory library. A frame's planes are of exactly their size, in buffers of their own or in one.

#include "platform/sim/memory/memory.h"

#include <kelv/owners.h>

#include <atomic>
#include <map>
#include <mutex>

#include "platform/sim/core/faults.h"
#include "platform/sim/memory/buffers.h"

namespace kelv::sim {
namespace {

std::atomic<FrameLayout> layout = FrameLayout::bufferPerPlane;

uint64_t alignedUp(uint64_t offset, uint32_t alignment) {
    return alignment ? (offset + alignment - 1) / alignment * alignment : offset;
}

struct Frame : kelv_frame {
    ~Frame() {
        for (const uint8_t* buffer : buffers) freeBuffer(buffer);
    }

    bool addPlanes(uint32_t alignment) {
        const uint32_t pixels = width * height;
        if (pixfmt == KELV_FRAME_PIXFMT_NV12) {
            addPlane(width, pixels);
            addPlane(width, pixels / 2);
        } else if (pixfmt == KELV_FRAME_PIXFMT_I420) {
            addPlane(width, pixels);
            addPlane(width / 2, pixels / 4);
            addPlane(width / 2, pixels / 4);
        }
        if (!image.mplane.count) return false;
        return layout == FrameLayout::oneBuffer ? placeInOneBuffer(alignment) : placeInBuffersOfTheirOwn();
    }

    drv_image image{};
    uint8_t* buffers[3] = {};

private:
    void addPlane(uint32_t rowBytes, uint32_t size) {
        const int index = image.mplane.count++;
        stride[index] = rowBytes;
        image.mplane.size[index] = size;
    }

    bool placeInBuffersOfTheirOwn() {
        for (int index = 0; index < image.mplane.count; ++index) {
            buffers[index] = allocateBuffer(image.mplane.size[index]);
            if (!buffers[index]) return false;
            place(index, buffers[index]);
        }
        return true;
    }

    bool placeInOneBuffer(uint32_t alignment) {
        uint64_t offsets[3] = {}, end = 0;
        for (int index = 0; index < image.mplane.count; ++index) {
            offsets[index] = alignedUp(end, alignment);
            end = offsets[index] + image.mplane.size[index];
        }
        buffers[0] = end <= UINT32_MAX ? allocateBuffer(end) : nullptr;
        for (int index = 0; buffers[0] && index < image.mplane.count; ++index)
            place(index, buffers[0] + offsets[index]);
        return buffers[0];
    }

    void place(int index, uint8_t* plane) {
        virt[index] = image.mplane.virt[index] = plane;
        image.mplane.phys[index] = physicalAddress(plane);
    }
};

std::mutex mutex;
Immortal<std::map<const kelv_frame*, std::unique_ptr<Frame>>> frames;

}  // namespace

void setFrameLayout(FrameLayout chosen) { layout = chosen; }

drv_image* imageOfFrame(const kelv_frame* frame) {
    const std::scoped_lock lock(mutex);
    const auto found = frames->find(frame);
    return found != frames->end() ? &found->second->image : nullptr;
}

kelv_frame* frameOfImage(const drv_image* image) {
    const std::scoped_lock lock(mutex);
    for (const auto& [key, frame] : *frames) {
        if (&frame->image == image) return frame.get();
    }
    return nullptr;
}

}  // namespace kelv::sim

using namespace kelv::sim;

kelv_frame* kelv_drv_memory_frame_create(uint32_t width, uint32_t height, kelv_frame_pixfmt pixfmt, uint32_t,
                                         uint32_t plane_alignment, int) {
    if (fails(__func__) || !width || !height || uint64_t{width} * height > UINT32_MAX) return nullptr;
    auto frame = std::make_unique<Frame>();
    frame->width = frame->image.width = width;
    frame->height = frame->image.height = height;
    frame->pixfmt = pixfmt;
    if (!frame->addPlanes(plane_alignment)) return nullptr;
    kelv_frame* handle = frame.get();
    const std::scoped_lock lock(mutex);
    frames->emplace(handle, std::move(frame));
    return handle;
}

void kelv_drv_memory_frame_destroy(kelv_frame* frame) {
    const std::scoped_lock lock(mutex);
    if (frame && !frames->erase(frame)) {
        std::fprintf(stderr, "%s: %p is no frame\n", __func__, static_cast<void*>(frame));
        std::abort();
    }
}

void* kelv_drv_memory_malloc(uint32_t size, int) {
    return fails(__func__) || !size ? nullptr : allocateBuffer(size);
}

void kelv_drv_memory_free(void* virt, int) { freeBuffer(virt); }

uint32_t kelv_drv_memory_virt2phys(const void* virt) { return fails(__func__) ? 0 : physicalAddress(virt); }
uint32_t kelv_drv_memory_virt_to_phys(const void* virt) {
    return fails(__func__) ? 0 : physicalAddress(virt);
}
int kelv_drv_memory_virt2dmafd(const void* virt) { return fails(__func__) ? 0 : dmaDescriptor(virt); }

// The heap is coherent, so these are only counted.
void kelv_drv_memory_flush(const void*) { fails(__func__); }
void kelv_drv_memory_flush_virt(const void*) { fails(__func__); }
