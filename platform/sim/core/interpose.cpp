// The C library's file calls, with the device's paths sent to the simulated device.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "platform/sim/core/device.h"

// The C library's own function of that name.
#define NEXT(name)                                                                           \
    [] {                                                                                     \
        static const auto next = reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name)); \
        return next;                                                                         \
    }()

namespace {

// A path on its way to the C library: the redirected one if it belongs to the device, or else the
// caller's own pointer, null included.
class Path {
public:
    explicit Path(const char* given) : given_(given), redirected_(kelv::sim::redirect(given)) {}
    // The pointer may be into this object's string, so it is good only while the object lives. A
    // temporary in a call's arguments lasts until that call returns.
    operator const char*() const { return redirected_ ? redirected_->c_str() : given_; }
    bool onDevice() const { return redirected_.has_value(); }

private:
    const char* given_;
    std::optional<std::string> redirected_;
};

int openFile(decltype(&open) next, const char* given, int flags, va_list rest) {
    // The mode is passed only with O_CREAT or O_TMPFILE, and reading an argument that isn't there
    // is undefined. O_TMPFILE includes the bit of O_DIRECTORY, so all its bits must match, or
    // opening a plain folder would seem to carry a mode.
    const bool hasMode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = hasMode ? va_arg(rest, mode_t) : 0;
    const Path path(given);
    if (path.onDevice()) {
        // Drivers are given the path as the program wrote it, not the redirected one. If none
        // takes it, the file below the root is opened.
        if (const auto fd = kelv::sim::openInDriver(given, flags)) return *fd;
    }
    return next(path, flags, mode);
}

}  // namespace

// The arguments go on as a va_list, so that openFile alone decides whether there is a mode to
// read.
#define DEFINE_OPEN(name)                                        \
    int name(const char* path, int flags, ...) {                 \
        va_list rest;                                            \
        va_start(rest, flags);                                   \
        const int fd = openFile(NEXT(name), path, flags, rest);  \
        va_end(rest);                                            \
        return fd;                                               \
    }                                                            \
    /* What _FORTIFY_SOURCE turns a call without a mode into. */ \
    int __##name##_2(const char* path, int flags) { return name(path, flags); }

extern "C" {

DEFINE_OPEN(open)
DEFINE_OPEN(open64)

FILE* fopen(const char* path, const char* mode) { return NEXT(fopen)(Path(path), mode); }
FILE* fopen64(const char* path, const char* mode) { return NEXT(fopen64)(Path(path), mode); }
DIR* opendir(const char* path) { return NEXT(opendir)(Path(path)); }
int access(const char* path, int mode) { return NEXT(access)(Path(path), mode); }
int stat(const char* path, struct stat* status) { return NEXT(stat)(Path(path), status); }
int stat64(const char* path, struct stat64* status) { return NEXT(stat64)(Path(path), status); }
int lstat(const char* path, struct stat* status) { return NEXT(lstat)(Path(path), status); }
int lstat64(const char* path, struct stat64* status) { return NEXT(lstat64)(Path(path), status); }
int mkdir(const char* path, mode_t mode) { return NEXT(mkdir)(Path(path), mode); }
int rmdir(const char* path) { return NEXT(rmdir)(Path(path)); }
int unlink(const char* path) { return NEXT(unlink)(Path(path)); }
int remove(const char* path) { return NEXT(remove)(Path(path)); }
// Each end is redirected by itself, so a rename from the machine's own folders to the device's can
// cross file systems, which the C library refuses.
int rename(const char* from, const char* to) { return NEXT(rename)(Path(from), Path(to)); }

int ioctl(int fd, unsigned long request, ...) {
    va_list rest;
    va_start(rest, request);
    // The type of the third argument depends on the request, so it is read as a pointer for all of
    // them and handed on as it came.
    void* argument = va_arg(rest, void*);
    va_end(rest);
    // There is no path here to tell by, so each driver must recognise its own descriptors and
    // leave the rest.
    if (const auto result = kelv::sim::ioctlInDriver(fd, request, argument)) return *result;
    return NEXT(ioctl)(fd, request, argument);
}

}  // extern "C"
