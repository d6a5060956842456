#pragma once

namespace kelv::face {

// Enrols the one face in a JPEG file. 0, or a negative Code, or the driver's refusal. Needs the module lock.
int registerFaceByPicFile(const char* userId, const char* path);

}  // namespace kelv::face
