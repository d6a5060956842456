#pragma once

#include <kelv/export.h>

#include <cstddef>
#include <cstdint>

#include "modules/face/config.h"

// The times that the module keeps for the driver's tracks. A track is pending from when it is first seen
// until it is concluded; then the driver leaves it alone for a while. Safe on any thread.
namespace kelv::face {

// Notes that this track is at `position` of a recognition list, and tells whether it has been there for too
// long.
bool hasTimedOut(size_t position, int32_t id, const Settings& current);
// The track will count as new when it is next seen there.
void forgetFirstSeen(size_t position, int32_t id);

void resumeDueTracks(const FlowSettings& current);
// Makes every pause and every wait for a match run out.
void resetFaceStatus();

}  // namespace kelv::face

extern "C" KELV_EXPORT void pause_recognition(int32_t id);
