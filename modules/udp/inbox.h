#pragma once

#include <kelv/owners.h>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kelv::udp {

// Carries datagrams, in order, from the channel library's threads to the one script thread that reads them.
class Inbox {
public:
    struct Batch {
        std::deque<std::string> datagrams;
        size_t dropped = 0;  // after these, for want of room
    };

    Inbox();

    // Without a reader the datagram is discarded.
    void post(std::string_view datagram);

    // The calling thread becomes the reader, or stops being it.
    void claim();
    void release();
    bool isMine() const;

    // All that waits; nothing for any thread but the reader.
    std::optional<Batch> take();
    bool isEmpty() const;
    // Readable while something waits.
    int descriptor() const { return wakeUp_.get(); }

private:
    static constexpr size_t kCapacity = 1 << 20;  // bytes, with each datagram's bookkeeping

    mutable std::mutex mutex_;
    std::thread::id reader_;
    Batch waiting_;
    size_t used_ = 0;
    const Descriptor wakeUp_;
};

}  // namespace kelv::udp
