#pragma once

#include <csetjmp>
#include <cstdio>

#include "imaging/image/convert.h"

// What the codecs share.
namespace kelv::imaging {

// A header costs nothing to forge, so readers refuse a larger picture before they allocate for it.
inline constexpr uint32_t kMaxPicturePixels = 4096 * 4096;

inline File openFile(const char* path, const char* mode) { return File(std::fopen(path, mode)); }

// A full disk may show only now, when the last bytes leave the stream's buffer.
inline bool closeWritten(const char* caller, File file, const char* path) {
    const bool intact = !std::ferror(file.get());
    if (std::fclose(file.release()) == 0 && intact) return true;
    return FAIL_IN(caller, "write %s failed\n", path);
}

// False when libjpeg or libpng jumps out of `work`, in whose frames nothing may need a destructor.
template <class Work>
bool runsToEnd(std::jmp_buf& onError, Work work) {
    if (setjmp(onError)) return false;
    work();
    return true;
}

}  // namespace kelv::imaging
