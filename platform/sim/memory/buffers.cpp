// Contiguous buffers, from the heap so that they are cheap and the sanitizer knows their bounds.

#include <kelv/owners.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "platform/sim/memory/buffers.h"
#include "platform/sim/memory/memory.h"

namespace kelv::sim {
namespace {

constexpr uint32_t kPoolStart = 0x40000000;
constexpr uint32_t kPoolSize = 256 << 20;

std::atomic<bool> guarded;

size_t pageSize() { return sysconf(_SC_PAGESIZE); }
size_t wholePages(size_t size) { return (size + pageSize() - 1) / pageSize() * pageSize(); }

using Bytes = std::shared_ptr<uint8_t>;

Bytes allocate(size_t size) {
    if (!guarded) return {static_cast<uint8_t*>(std::malloc(size)), std::free};
    const size_t length = wholePages(size) + pageSize();
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    uint8_t* guard = static_cast<uint8_t*>(pages) + wholePages(size);
    mprotect(guard, pageSize(), PROT_NONE);
    return {guard - size, [=](uint8_t*) { munmap(pages, length); }};
}

struct Buffer {
    Bytes storage;
    std::span<uint8_t> bytes;
    uint32_t phys;
    Descriptor dmaFd;
};

class Pool {
public:
    void* add(uint32_t size) {
        if (size > kPoolSize) return nullptr;
        const uint32_t extent = wholePages(std::max(size, 1u));
        const std::scoped_lock lock(mutex_);
        const uint32_t phys = firstFit(extent);
        const Bytes storage = phys ? allocate(size) : nullptr;
        if (!storage) return nullptr;
        extents_[phys] = extent;
        buffers_[storage.get()].reset(new Buffer{storage, {storage.get(), size}, phys, Descriptor()});
        return storage.get();
    }

    void remove(const void* virt) {
        const std::scoped_lock lock(mutex_);
        const auto node = buffers_.extract(static_cast<const uint8_t*>(virt));
        if (!node) {
            std::fprintf(stderr, "kelv_drv_memory_free: %p is no buffer\n", virt);
            std::abort();
        }
        extents_.erase(node.mapped()->phys);
        node.mapped()->dmaFd = Descriptor();
    }

    uint32_t physicalAddress(const void* virt) {
        const std::scoped_lock lock(mutex_);
        const Buffer* buffer = holding(virt);
        return buffer ? buffer->phys + (static_cast<const uint8_t*>(virt) - buffer->bytes.data()) : 0;
    }

    int descriptor(const void* virt) {
        const std::scoped_lock lock(mutex_);
        Buffer* buffer = holding(virt);
        if (!buffer) return 0;
        if (!buffer->dmaFd) buffer->dmaFd = Descriptor(memfd_create("dma-buf", MFD_CLOEXEC));
        return std::max(buffer->dmaFd.get(), 0);
    }

    DmaBuffer import(int fd) {
        const std::scoped_lock lock(mutex_);
        for (const auto& [virt, buffer] : buffers_) {
            if (buffer->dmaFd && buffer->dmaFd.get() == fd) return {buffer, &buffer->bytes};
        }
        return nullptr;
    }

    size_t count() {
        const std::scoped_lock lock(mutex_);
        return buffers_.size();
    }

private:
    uint32_t firstFit(uint32_t extent) const {
        uint32_t phys = kPoolStart;
        for (const auto& [start, length] : extents_) {
            if (start - phys >= extent) break;
            phys = start + length;
        }
        return phys + extent <= kPoolStart + kPoolSize ? phys : 0;
    }

    Buffer* holding(const void* virt) const {
        const auto* address = static_cast<const uint8_t*>(virt);
        const auto after = buffers_.upper_bound(address);
        if (after == buffers_.begin()) return nullptr;
        const auto& [start, buffer] = *std::prev(after);
        return address == start || address < start + buffer->bytes.size() ? buffer.get() : nullptr;
    }

    std::mutex mutex_;
    std::map<const uint8_t*, std::shared_ptr<Buffer>> buffers_;
    std::map<uint32_t, uint32_t> extents_;
};

Immortal<Pool> pool;

}  // namespace

size_t contiguousBufferCount() { return pool->count(); }
void guardContiguousBuffers(bool on) { guarded = on; }
DmaBuffer importDmaBuffer(int fd) { return pool->import(fd); }

uint8_t* allocateBuffer(uint32_t size) { return static_cast<uint8_t*>(pool->add(size)); }
void freeBuffer(const void* virt) {
    if (virt) pool->remove(virt);
}
uint32_t physicalAddress(const void* virt) { return pool->physicalAddress(virt); }
int dmaDescriptor(const void* virt) { return pool->descriptor(virt); }

}  // namespace kelv::sim
