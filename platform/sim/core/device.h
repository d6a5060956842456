#pragma once

#include <optional>
#include <string>

// The simulated device's files. A process that links or preloads this library finds its device nodes, /app
// and the camera calibration below one folder instead of on the machine.
namespace kelv::sim {

// KELV_ROOT, or else a temporary folder that goes with the process. It is filled on first use, unless it
// already has a dev folder.
const std::string& root();

// Where the device's `path` is on this machine, if it is one of the device's own.
std::optional<std::string> redirect(const char* path);

// A device node that is more than a file. Both calls set errno and return -1 to fail.
class Driver {
public:
    // None when the path, or the descriptor, is not this driver's.
    virtual std::optional<int> open(const char* /*path*/, int /*flags*/) { return std::nullopt; }
    virtual std::optional<int> ioctl(int fd, unsigned long request, void* argument) = 0;

protected:
    ~Driver() = default;
};

// Call while libraries load, before there are threads. The driver must never be destroyed.
void addDriver(Driver& driver);

std::optional<int> openInDriver(const char* path, int flags);
std::optional<int> ioctlInDriver(int fd, unsigned long request, void* argument);

}  // namespace kelv::sim
