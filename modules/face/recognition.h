#pragma once

#include <kelv/drv_face.h>

#include <atomic>
#include <optional>
#include <string>

// Turns the driver's callbacks into texts for the script. Safe on any thread.
namespace kelv::face {

inline constexpr char kFaceQueue[] = "faceQueue";

// 0 compares faces with the database; anything else reports them for registration.
extern std::atomic<int32_t> recg_mode;

int face_detection(const FaceResultList* list, void* user);
int face_recognition(const FaceResultList* list, void* user);

// The latest "track" text, once.
std::optional<std::string> takeTrackText();

}  // namespace kelv::face
