#pragma once

#include <kelv/drv_face.h>

#include <span>
#include <string>

#include "platform/sim/camera/picture.h"

// No biometrics: a simulated face is a skin-coloured square of 16 x 16 light and dark cells, in a pattern
// that follows from the person's name and equals its own mirror image. Its feature is one float for each
// cell.
namespace kelv::sim {

// From nobody to four people, side by side; none for more.
std::optional<Picture> drawPhoto(std::span<const std::string> people);

// The faces in an NV12 image whose width lies within the limits, at most a list's worth, without track ids.
std::vector<FaceRecord> findFaces(drv_image& image, int minWidth, int maxWidth);

// The cosine between two features, from 0 to 1: 1 for the same person, near 0 for another.
float similarity(const FaceFeature& one, const FaceFeature& other);

}  // namespace kelv::sim
