/*
 * Answers the two screen information requests on the simulated /dev/fb0 from a panel mode that can
 * be changed. The driver object adds itself while the library loads, and setPanelMode stores a new
 * mode only if the frame buffer's file has room for it.
 */
#include "platform/sim/core/frame_buffer.h"

#include <linux/fb.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/sim/core/device.h"
#include "platform/sim/core/faults.h"

namespace kelv::sim {
namespace {

class FrameBuffer final : public Driver {
public:
    FrameBuffer() { addDriver(*this); }

    std::optional<int> ioctl(int fd, unsigned long request, void* argument) override {
        const bool fixed = request == FBIOGET_FSCREENINFO;
        // None passes the request on to the next driver, and in the end to the C library.
        if ((!fixed && request != FBIOGET_VSCREENINFO) || !isOurs(fd)) return std::nullopt;
        if (fails(fixed ? "FBIOGET_FSCREENINFO" : "FBIOGET_VSCREENINFO")) {
            errno = EIO;
            return -1;
        }
        if (fixed) {
            describe(*static_cast<fb_fix_screeninfo*>(argument));
        } else {
            describe(*static_cast<fb_var_screeninfo*>(argument));
        }
        return 0;
    }

    PanelMode mode;

private:
    static bool isOurs(int fd) {
        struct stat opened {
        }, node{};
        // This stat is redirected below root() too. Comparing device and inode recognises the node
        // whatever path it was opened by.
        return fstat(fd, &opened) == 0 && stat("/dev/fb0", &node) == 0 && opened.st_dev == node.st_dev &&
               opened.st_ino == node.st_ino;
    }

    void describe(fb_fix_screeninfo& info) const {
        info = {};
        info.line_length = mode.lineLength();
        info.smem_len = mode.size();
    }

    void describe(fb_var_screeninfo& info) const {
        info = {};
        info.xres = info.xres_virtual = mode.width;
        info.yres = info.yres_virtual = mode.height;
        info.bits_per_pixel = mode.depth;
    }
};

FrameBuffer frameBuffer;

}  // namespace

bool setPanelMode(const PanelMode& mode) {
    std::error_code failed;
    const uintmax_t room = std::filesystem::file_size(root() + '/' + kFrameBufferFile, failed);
    // Signs are tested before the size, because two negatives can multiply to a normal one: width
    // -800 at depth -32 is 25600 bits, just like 800 at 32.
    if (failed || std::min({mode.width, mode.height, mode.depth}) < 0 || mode.size() > room) return false;
    frameBuffer.mode = mode;
    return true;
}

}  // namespace kelv::sim
