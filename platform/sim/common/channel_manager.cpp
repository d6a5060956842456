/*
 * Hands out numbered channels, each with one pointer slot that the caller fills. Request claims a
 * channel, get_ctx finds its slot again, and release takes the slot's address, not the number. One
 * mutex guards the map.
 */
#include <kelv/common.h>

#include <map>
#include <mutex>

#include "platform/sim/core/faults.h"

using kelv::sim::fails;

struct kelv_channel_manager {
    uint32_t maxChannels;
    std::mutex mutex{};
    std::map<uint32_t, void*> held{};
};

kelv_channel_manager* kelv_channel_manager_create(uint32_t max_channels, uint32_t) {
    return fails(__func__) ? nullptr : new kelv_channel_manager{max_channels};
}

void** kelv_channel_manager_request(kelv_channel_manager* manager, uint32_t channel) {
    if (fails(__func__) || channel >= manager->maxChannels) return nullptr;
    const std::scoped_lock lock(manager->mutex);
    // An entry that exists is left alone, so asking for a held channel gives null. Map nodes don't
    // move, so the slot's address stays good until its release.
    const auto [slot, wasFree] = manager->held.emplace(channel, nullptr);
    return wasFree ? &slot->second : nullptr;
}

void** kelv_channel_manager_get_ctx(kelv_channel_manager* manager, uint32_t channel) {
    if (fails(__func__)) return nullptr;
    const std::scoped_lock lock(manager->mutex);
    const auto slot = manager->held.find(channel);
    return slot != manager->held.end() ? &slot->second : nullptr;
}

int kelv_channel_manager_release(kelv_channel_manager* manager, void** slot) {
    if (fails(__func__)) return -1;
    const std::scoped_lock lock(manager->mutex);
    // Gives -1 for an address that is no held slot.
    return std::erase_if(manager->held, [&](const auto& entry) { return &entry.second == slot; }) ? 0 : -1;
}

void kelv_channel_manager_destroy(kelv_channel_manager* manager) { delete manager; }
