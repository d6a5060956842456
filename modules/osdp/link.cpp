#include "modules/osdp/link.h"

#include <kelv/channel.h>
#include <kelv/owners.h>

#include <algorithm>
#include <chrono>

#include "modules/common/handles.h"
#include "modules/osdp/fields.h"

namespace kelv::osdp {
namespace {

constexpr Key kDefaultKey = {
#include "default_key.inc"
};
constexpr int kReceiveWait = 10;
// LibOSDP keeps its own state in these bits of the flags, and crashes when some of them are set for it.
constexpr int kPrivateFlags = 0xFFFF;

struct Link {
    const Role* role;
    std::shared_ptr<osdp_t> context;
    bool refreshing = false;
};

Immortal<glue::Handles<Link>> links;

std::shared_ptr<Link> findLink(int handle, const Role* role) {
    auto link = links->find(handle);
    return link && link->role == role ? link : nullptr;
}

int channel_recv(void* channel, uint8_t* buffer, int capacity) {
    std::fill_n(buffer, capacity, 0);
    return kelv_channel_recv(channel, buffer, capacity, kReceiveWait);
}

int channel_send(void* channel, uint8_t* bytes, int length) {
    return kelv_channel_send(channel, bytes, length);
}

}  // namespace

void channel_flush(void* channel) { kelv_channel_flush(channel, 0); }

Setup::Setup(const script::Args& args) : key(kDefaultKey) {
    info.baud_rate = 115200;
    info.address = 101;
    info.channel = {reinterpret_cast<void*>(intptr_t{args.int32(0)}), 0, channel_recv, channel_send, nullptr};
    if (const script::Value given = args[1]["name"]; given.isString()) name = given.text();
    readFields(fieldsOf(info), args[1]);
}

void Setup::overlayKey(std::span<const uint8_t> bytes) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
}

std::optional<int> Role::open(const Setup& given) const {
    osdp_pd_info_t info = given.info;
    info.name = given.name.data();
    info.scbk = given.key.data();
    info.flags &= ~kPrivateFlags;
    osdp_t* context = setup(&info);
    if (!context) return refuseSetup();
    const int handle = links->add(std::make_shared<Link>(this, std::shared_ptr<osdp_t>(context, teardown)));
    if (!handle) return refuseSetup();
    return handle;
}

std::nullopt_t Role::refuseSetup() const {
    std::printf("%s init failed!\n", name);
    return std::nullopt;
}

std::shared_ptr<osdp_t> Role::find(int handle) const {
    const auto link = findLink(handle, this);
    return link ? link->context : nullptr;
}

bool Role::step(int handle) const {
    const auto link = findLink(handle, this);
    if (!link) return false;
    // From inside a callback, LibOSDP would take the frame that it is working on for a new one.
    if (!std::exchange(link->refreshing, true)) {
        refresh(link->context.get());
        link->refreshing = false;
    }
    return true;
}

bool Role::close(int handle) const { return findLink(handle, this) && links->remove(handle); }

std::shared_ptr<osdp_t> findInEitherRole(int handle) {
    const auto link = links->find(handle);
    return link ? link->context : nullptr;
}

}  // namespace kelv::osdp

// Overrides LibOSDP's weak default, the time of day: setting a terminal's clock back by an hour would stop
// the polling for that hour. LibOSDP takes time 0 for long ago, which it is not just after a boot.
extern "C" int64_t osdp_millis_now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch() + days(1)).count();
}
