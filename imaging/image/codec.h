#pragma once

#include <csetjmp>
#include <cstdio>

#include "imaging/image/convert.h"

// What the codecs share.
namespace kelv::imaging {

// No image can hold a larger picture, and its header costs nothing to forge, so a reader refuses it before
// allocating anything. Below that, a picture is decoded if memory allows.
inline bool fitsAnImage(const char* caller, uint32_t width, uint32_t height) {
    if (makesAnImage(width, height)) return true;
    return FAIL_IN(caller, "picture of %u x %u is larger than %u pixels\n", width, height, kMaxPixels);
}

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
