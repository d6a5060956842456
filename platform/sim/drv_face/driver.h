#pragma once

#include <kelv/drv_face.h>

#include <deque>
#include <optional>
#include <span>

// The handles by which tests work the face driver.
namespace kelv::sim {

enum class FaceStage { detection, recognition };

// Hands these faces, with the colour camera's image, to the stage's callback on another thread, and waits.
// The list tells their true count even when it cannot hold them all. False when the stage has no callback.
bool reportFaces(FaceStage stage, std::span<const FaceRecord> faces);

// The next comparisons give these results, in turn, whatever the database holds.
void setFaceMatches(std::deque<FaceCompareResult> matches);

struct TrackModeChange {
    int32_t id;
    FaceProcessMode mode;
};
// What the driver was told since the last call; the latest 64 at most.
std::deque<TrackModeChange> takeTrackModes();

// The record as it was last handed over. Its texts are still the caller's.
std::optional<FaceConfig> lastFaceConfig();

}  // namespace kelv::sim
