#pragma once

#include <optional>
#include <string_view>

namespace kelv::sim {

// The handle of the camera with that name, which is always the same.
std::optional<int> openCamera(std::string_view name);

// The images that have been read and not given back.
int cameraImageCount();

}  // namespace kelv::sim
