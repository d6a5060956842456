#include "modules/udp/inbox.h"

#include <sys/eventfd.h>

namespace kelv::udp {

Inbox::Inbox() : wakeUp_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void Inbox::post(std::string_view datagram) {
    const size_t cost = sizeof(std::string) + datagram.size();
    const std::scoped_lock lock(mutex_);
    if (reader_ == std::thread::id()) return;
    if (used_ == 0) eventfd_write(wakeUp_.get(), 1);
    used_ = std::min(used_ + cost, kCapacity);
    if (used_ == kCapacity) {
        ++waiting_.dropped;
    } else {
        waiting_.datagrams.emplace_back(datagram);
    }
}

void Inbox::claim() {
    const std::scoped_lock lock(mutex_);
    reader_ = std::this_thread::get_id();
}

void Inbox::release() {
    const std::scoped_lock lock(mutex_);
    if (reader_ == std::this_thread::get_id()) reader_ = {};
}

bool Inbox::isMine() const {
    const std::scoped_lock lock(mutex_);
    return reader_ == std::this_thread::get_id();
}

std::optional<Inbox::Batch> Inbox::take() {
    const std::scoped_lock lock(mutex_);
    if (used_ == 0 || reader_ != std::this_thread::get_id()) return std::nullopt;
    eventfd_t signals = 0;
    eventfd_read(wakeUp_.get(), &signals);
    used_ = 0;
    return std::exchange(waiting_, {});
}

bool Inbox::isEmpty() const {
    const std::scoped_lock lock(mutex_);
    return used_ == 0;
}

}  // namespace kelv::udp
