#include "modules/face/tracks.h"

#include <kelv/owners.h>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "modules/common/log.h"

namespace kelv::face {
namespace {

struct FirstSeen {
    std::optional<int32_t> id;  // 0 is an id like any other
    uint64_t time = 0;
};

// Never held across a call into the driver, which may hold a lock of its own while it calls back.
std::mutex mutex;
std::array<FirstSeen, KELV_FACE_LIST_SIZE> first_seen_table;
Immortal<std::map<int32_t, uint64_t>> pause_table;  // since when, by track

// Unsigned, so that setting the clock back ends a wait rather than stretching it.
bool hasElapsed(int32_t milliseconds, uint64_t since) {
    return milliseconds < 0 || glue::log_now_ms() - since > static_cast<uint64_t>(milliseconds);
}

std::vector<int32_t> takeDueTracks(int32_t interval) {
    std::vector<int32_t> due;
    const std::scoped_lock lock(mutex);
    for (const auto& [id, since] : *pause_table) {
        if (hasElapsed(interval, since)) due.push_back(id);
    }
    for (const int32_t id : due) pause_table->erase(id);
    return due;
}

}  // namespace

bool hasTimedOut(size_t position, int32_t id, const Settings& current) {
    const std::scoped_lock lock(mutex);
    FirstSeen& slot = first_seen_table[position];
    if (slot.id != id) slot = {id, glue::log_now_ms()};
    return hasElapsed(current.detectTimeoutTime, slot.time);
}

void forgetFirstSeen(size_t position, int32_t id) {
    const std::scoped_lock lock(mutex);
    if (first_seen_table[position].id == id) first_seen_table[position].id.reset();
}

void resumeDueTracks(const FlowSettings& current) {
    const FaceProcessMode resumed{current.livingCheckEnable, 1};
    for (const int32_t id : takeDueTracks(current.recheckIntervalTime))
        kelv_drv_face_set_face_process_mode(id, &resumed);
}

void resetFaceStatus() {
    const std::scoped_lock lock(mutex);
    for (auto& [id, since] : *pause_table) since = 0;
    for (FirstSeen& slot : first_seen_table) slot.time = 0;
}

}  // namespace kelv::face

void pause_recognition(int32_t id) {
    using namespace kelv::face;
    const FaceProcessMode paused{0, 0};
    kelv_drv_face_set_face_process_mode(id, &paused);
    const std::scoped_lock lock(mutex);
    (*pause_table)[id] = kelv::glue::log_now_ms();
}
