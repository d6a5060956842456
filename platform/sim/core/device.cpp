/*
 * Sends the device's absolute paths to places below one root folder, and keeps the list of drivers
 * that answer for device nodes. The first call of root() chooses and fills the folder, which
 * redirect() then puts in front of the device's paths. Opens and ioctls go to the drivers in the
 * order they were added, until one gives a result.
 */
#include "platform/sim/core/device.h"

#include <kelv/owners.h>
#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/sim/core/frame_buffer.h"

namespace kelv::sim {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDevicePrefixes[] = {"/dev/fb",     "/dev/input/", "/dev/dri/",
                                                "/dev/spidev", "/dev/video",  "/etc/.cameraCalibration"};

void populate(const fs::path& folder) {
    if (fs::exists(folder / "dev")) return;
    for (const char* path : {"dev/input", "app/data", "etc"}) fs::create_directories(folder / path);
    File(std::fopen((folder / kFrameBufferFile).c_str(), "w")).reset();
    // The file needs its full size at once, because setPanelMode takes it as the limit for later
    // modes: 800 * 4 bytes * 1280 lines = 4096000.
    fs::resize_file(folder / kFrameBufferFile, PanelMode().size());
    mkfifo((folder / kTouchFile).c_str(), 0600);
}

std::string makeTemporaryRoot() {
    std::string folder = fs::temp_directory_path() / "kelv-XXXXXX";
    if (!mkdtemp(folder.data()))
        throw fs::filesystem_error("mkdtemp", folder, {errno, std::system_category()});
    // A forked child inherits the exit handler, but only the process that made the folder may
    // delete it.
    static const pid_t owner = getpid();
    std::atexit([] {
        std::error_code ignored;
        if (getpid() == owner) fs::remove_all(root(), ignored);
    });
    return folder;
}

// A checkout in the machine's own /app, as containers like it, must keep seeing its files.
bool isOurOwnFile(std::string_view path) {
    std::error_code ignored;
    static const bool runsFromApp = fs::read_symlink("/proc/self/exe", ignored).native().starts_with("/app/");
    if (!runsFromApp) return false;
    // The search starts at 5, just after "/app/", so "/app/data/x" gives "/./app/data". The "/."
    // is needed because access is itself redirected through here, and a plain /app path would
    // recurse without end.
    const std::string topFolder = "/." + std::string(path.substr(0, path.find('/', sizeof "/app")));
    return access(topFolder.c_str(), F_OK) == 0;
}

std::vector<Driver*>& drivers() {
    // Built on first use, because drivers add themselves from static constructors, whose order
    // across files isn't fixed.
    static Immortal<std::vector<Driver*>> all;
    return *all;
}

template <class Ask>
std::optional<int> askDrivers(Ask ask) {
    for (Driver* driver : drivers()) {
        if (const auto result = ask(*driver)) return result;
    }
    return std::nullopt;
}

}  // namespace

const std::string& root() {
    static const std::string* const folder = [] {
        const char* given = std::getenv("KELV_ROOT");
        // The "/." keeps a root below the machine's /app from being redirected into itself.
        std::string path = given && *given ? fs::absolute(given).native() : makeTemporaryRoot();
        if (path.starts_with("/app")) path.insert(0, "/.");
        populate(path);
        // Never freed, because the exit handler still calls root() while static objects are being
        // destroyed.
        return new std::string(path);
    }();
    return *folder;
}

std::optional<std::string> redirect(const char* text) {
    if (!text) return std::nullopt;
    const std::string_view path = text;
    bool onDevice = (path == "/app" || path.starts_with("/app/")) && !isOurOwnFile(path);
    for (const std::string_view prefix : kDevicePrefixes) onDevice |= path.starts_with(prefix);
    if (!onDevice) return std::nullopt;
    return root() + text;
}

void addDriver(Driver& driver) { drivers().push_back(&driver); }

std::optional<int> openInDriver(const char* path, int flags) {
    return askDrivers([&](Driver& driver) { return driver.open(path, flags); });
}

std::optional<int> ioctlInDriver(int fd, unsigned long request, void* argument) {
    return askDrivers([&](Driver& driver) { return driver.ioctl(fd, request, argument); });
}

}  // namespace kelv::sim
