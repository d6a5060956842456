// The DRM driver. Each of its requests gives 0 or an errno value.

#include "platform/sim/accelerator/accelerator.h"

#include <drm.h>
#include <drm_fourcc.h>
#include <fcntl.h>
#include <kelv/owners.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/sim/accelerator/engines.h"
#include "platform/sim/core/device.h"
#include "platform/sim/core/faults.h"

namespace kelv::sim {
namespace {

constexpr uint32_t kLongestSide = 8192;

// The size is part of the number that DRM_IOW makes for the request, here 16 bytes, so a further
// field would change the number.
struct RotateRequest {
    uint32_t client, transform, source, destination;
};

struct ScaleRequest {
    uint32_t client, source;
    Rectangle sourcePart;
    uint32_t destination;
    Rectangle destinationPart;
};

using Lock = std::unique_lock<std::mutex>;

// Both ends of a pipe have the same inode number, which ties the process's writing end to our
// reading end. Gives 0 for anything that is not a pipe.
ino_t pipeOf(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode) ? status.st_ino : 0;
}

// One open() of the device. The process has the writing end of a pipe, whose other end tells when it is
// closed.
class OpenFile {
public:
    // Takes over the reading end, which the Descriptor closes.
    OpenFile(int readingEnd, bool isMaster)
        : master(isMaster), pipe_(readingEnd), inode_(pipeOf(readingEnd)) {}

    // Compares the pipe and not the descriptor's number, so a duplicate made by dup() is
    // recognised too.
    bool isBehind(int fd) const { return pipeOf(fd) == inode_; }

    // Without requested events poll() still reports a hangup, which comes once the last duplicate
    // of the writing end is closed. The timeout of 0 keeps it from waiting.
    bool isClosed() const {
        pollfd end{pipe_.get(), 0, 0};
        return poll(&end, 1, 0) == 1;
    }

    // Adds to the counts instead of setting them, so that use() can sum over the open files.
    void addTo(AcceleratorUse& use) const {
        ++use.openFiles;
        use.gemHandles += gems_.size();
        use.framebuffers += framebuffers_.size();
        use.clients += rotators_.size() + scalers_.size();
    }

    int authenticate(drm_auth&, Lock&) { return master ? EINVAL : EACCES; }
    // Only the first call on a master succeeds. After it, the next open() can become master.
    int dropMaster(Lock&) { return std::exchange(master, false) ? 0 : EINVAL; }
    int announceNonMaster(uint32_t& enable, Lock&) { return !master && enable == 1 ? 0 : EINVAL; }

    int getCapability(drm_get_cap& capability, Lock&) {
        capability.value = 1;
        return capability.capability == DRM_CAP_DUMB_BUFFER ? 0 : EINVAL;
    }

    // As in the kernel, a buffer has one handle however often it is imported, and one close ends that.
    int import(drm_prime_handle& prime, Lock&) {
        // The new reference is looked up by buffer: importing one buffer twice gives the same
        // handle both times and leaves one entry.
        const DmaBuffer buffer = importDmaBuffer(prime.fd);
        if (!buffer) return EBADF;
        const auto known = std::ranges::find_if(gems_, [&](const auto& gem) { return gem.second == buffer; });
        prime.handle = known != gems_.end() ? known->first : ++lastId_;
        gems_[prime.handle] = buffer;
        return 0;
    }

    // Framebuffers hold their own DmaBuffer, so those made from this handle stay usable.
    int closeGem(drm_gem_close& gem, Lock&) { return gems_.erase(gem.handle) ? 0 : EINVAL; }

    int addFramebuffer(drm_mode_fb_cmd2& fb, Lock&) {
        // NV12 has one U, V pair for each two by two pixels, hence the even sides. The lowest bit
        // of the combined value is set if either side is odd.
        if (fb.pixel_format != DRM_FORMAT_NV12 || fb.flags || !fb.width || !fb.height ||
            (fb.width | fb.height) % 2 || std::max(fb.width, fb.height) > kLongestSide)
            return EINVAL;
        Surface::Plane planes[2];
        for (const int plane : {0, 1}) {
            const auto gem = gems_.find(fb.handles[plane]);
            if (gem == gems_.end()) return ENOENT;
            // Plane 1 has half the rows, but each is as many bytes wide, as U and V alternate. The
            // last row needs only its width, not a whole pitch. For 640x480 with a pitch of 640,
            // plane 0 ends at 479 * 640 + 640 = 307200; plane 1 from there ends at 460800. The
            // 64-bit type keeps the product from wrapping.
            const uint64_t lastRow = (fb.height >> plane) - 1;
            const uint64_t end = fb.offsets[plane] + lastRow * fb.pitches[plane] + fb.width;
            if (fb.pitches[plane] < fb.width || end > gem->second->size()) return EINVAL;
            planes[plane] = {gem->second, fb.offsets[plane], static_cast<int>(fb.pitches[plane])};
        }
        // Reached only when both planes fit, so a refused request stores nothing and uses up no
        // number.
        fb.fb_id = ++lastId_;
        framebuffers_[fb.fb_id] = {planes[0], planes[1], static_cast<int>(fb.width),
                                   static_cast<int>(fb.height)};
        return 0;
    }

    int removeFramebuffer(uint32_t& id, Lock&) { return framebuffers_.erase(id) ? 0 : ENOENT; }

    // The assignment within the call hands the new number to the process and to the set at once.
    int createRotator(uint32_t& client, Lock&) { return rotators_.insert(client = ++lastId_), 0; }
    int createScaler(uint32_t& client, Lock&) { return scalers_.insert(client = ++lastId_), 0; }
    int destroyRotator(uint32_t& client, Lock&) { return rotators_.erase(client) ? 0 : EINVAL; }
    int destroyScaler(uint32_t& client, Lock&) { return scalers_.erase(client) ? 0 : EINVAL; }

    int runRotation(RotateRequest& request, Lock& lock) {
        return run(rotators_, request, lock, [&](const Surface& from, const Surface& to) {
            return rotate(from, to, request.transform);
        });
    }

    // There is one scaler, and it has no queue.
    int runScaling(ScaleRequest& request, Lock& lock) {
        // The flag stays set while run() has the lock released, which is how a second request
        // comes to see it.
        if (std::exchange(scaling_, true)) return EBUSY;
        const int result = run(scalers_, request, lock, [&](const Surface& from, const Surface& to) {
            return scale(from, request.sourcePart, to, request.destinationPart);
        });
        // run() has the lock again here, and its early errors pass through this line too;
        // returning before it would leave the scaler busy for good.
        scaling_ = false;
        return result;
    }

    bool master;

private:
    // The engines work while the driver takes other requests.
    template <class Request, class Engine>
    int run(const std::set<uint32_t>& clients, const Request& request, Lock& lock, Engine engine) {
        // Rotators and scalers have separate sets, so a client of one kind is refused by the other
        // engine.
        if (!clients.contains(request.client)) return EINVAL;
        if (!framebuffers_.contains(request.source) || !framebuffers_.contains(request.destination))
            return ENOENT;
        // Copies, because another request may remove the framebuffers from the map once the lock
        // is released.
        const Surface from = framebuffers_[request.source], to = framebuffers_[request.destination];
        lock.unlock();
        const bool done = engine(from, to);
        // The callers expect the lock to be held on return: runScaling() goes on to change shared
        // state.
        lock.lock();
        return done ? 0 : EINVAL;
    }

    Descriptor pipe_;
    ino_t inode_;
    // Handles, framebuffers and clients draw on this one counter, so the first number is 1.
    uint32_t lastId_ = 0;
    std::map<uint32_t, DmaBuffer> gems_;
    std::map<uint32_t, Surface> framebuffers_;
    std::set<uint32_t> rotators_, scalers_;
    // Shared by the open files, and guarded by the driver's mutex.
    static inline bool scaling_ = false;
};

// Takes the argument's type from the method's signature, which must therefore match the type in
// the request's number. A null argument never reaches the method.
template <class Argument>
int call(OpenFile& file, int (OpenFile::*method)(Argument&, Lock&), void* argument, Lock& lock) {
    return argument ? (file.*method)(*static_cast<Argument*>(argument), lock) : EFAULT;
}

// Chosen for methods without an argument, such as dropMaster(), where a null pointer is no error.
int call(OpenFile& file, int (OpenFile::*method)(Lock&), void*, Lock& lock) { return (file.*method)(lock); }

// Turns each method into a plain function of one type, so that the table can hold them side by
// side.
template <auto Method>
int serve(OpenFile& file, void* argument, Lock& lock) {
    return call(file, Method, argument, lock);
}

struct Request {
    std::string_view name;
    unsigned long number;
    int (*serve)(OpenFile&, void*, Lock&);
};

// The numbers contain direction and argument size as well, and are compared whole: the right
// command with another size is not found.
constexpr Request kRequests[] = {
    {"DRM_IOCTL_AUTH_MAGIC", DRM_IOCTL_AUTH_MAGIC, serve<&OpenFile::authenticate>},
    {"DRM_IOCTL_DROP_MASTER", DRM_IOCTL_DROP_MASTER, serve<&OpenFile::dropMaster>},
    {"DRM_IOCTL_GET_CAP", DRM_IOCTL_GET_CAP, serve<&OpenFile::getCapability>},
    {"DRM_IOCTL_PRIME_FD_TO_HANDLE", DRM_IOCTL_PRIME_FD_TO_HANDLE, serve<&OpenFile::import>},
    {"DRM_IOCTL_GEM_CLOSE", DRM_IOCTL_GEM_CLOSE, serve<&OpenFile::closeGem>},
    {"DRM_IOCTL_MODE_ADDFB2", DRM_IOCTL_MODE_ADDFB2, serve<&OpenFile::addFramebuffer>},
    {"DRM_IOCTL_MODE_RMFB", DRM_IOCTL_MODE_RMFB, serve<&OpenFile::removeFramebuffer>},
    {"G2D_NON_MASTER", DRM_IOWR(0x47, uint32_t), serve<&OpenFile::announceNonMaster>},
    {"G2D_CREATE_ROTATOR", DRM_IOR(0x59, uint32_t), serve<&OpenFile::createRotator>},
    {"G2D_DESTROY_ROTATOR", DRM_IOWR(0x5a, uint32_t), serve<&OpenFile::destroyRotator>},
    {"G2D_ROTATE", DRM_IOW(0x5c, RotateRequest), serve<&OpenFile::runRotation>},
    {"G2D_CREATE_SCALER", DRM_IOR(0x60, uint32_t), serve<&OpenFile::createScaler>},
    {"G2D_DESTROY_SCALER", DRM_IOWR(0x61, uint32_t), serve<&OpenFile::destroyScaler>},
    {"G2D_SCALE", DRM_IOW(0x63, ScaleRequest), serve<&OpenFile::runScaling>},
};

class Accelerator final : public Driver {
public:
    Accelerator() { addDriver(*this); }

    // An empty result means that the path is not this device's, while -1 is a failed open with
    // errno set by pipe2().
    std::optional<int> open(const char* path, int flags) override {
        if (std::string_view(path) != kAcceleratorPath) return std::nullopt;
        int ends[2];
        if (pipe2(ends, flags & O_CLOEXEC) != 0) return -1;
        const Lock lock(mutex_);
        // Must come before the search for a master, or one that is already closed would keep the
        // new file from becoming it.
        forgetClosedFiles();
        files_.emplace_back(ends[0], std::ranges::none_of(files_, &OpenFile::master));
        return ends[1];
    }

    // Empty when the number is not a DRM one or the descriptor is not ours. Otherwise the lock is
    // held from the lookup on, except while an engine works.
    std::optional<int> ioctl(int fd, unsigned long number, void* argument) override {
        if (_IOC_TYPE(number) != DRM_IOCTL_BASE) return std::nullopt;
        Lock lock(mutex_);
        const auto file =
            std::ranges::find_if(files_, [&](const OpenFile& each) { return each.isBehind(fd); });
        if (file == files_.end()) return std::nullopt;
        const auto* request = std::ranges::find(kRequests, number, &Request::number);
        // The fault is asked for before the request is served, so an injected EIO leaves the
        // driver's state as it was.
        const int error = request == std::end(kRequests) ? ENOTTY
                          : fails(request->name)         ? EIO
                                                         : request->serve(*file, argument, lock);
        if (error) errno = error;
        return error ? -1 : 0;
    }

    AcceleratorUse use() {
        const Lock lock(mutex_);
        forgetClosedFiles();
        AcceleratorUse total;
        for (const OpenFile& file : files_) file.addTo(total);
        return total;
    }

private:
    // Nothing reports a close, so open() and use() call this to notice it. Dropping a file drops
    // its handles, framebuffers and clients with it.
    void forgetClosedFiles() {
        files_.remove_if([](const OpenFile& file) { return file.isClosed(); });
    }

    std::mutex mutex_;
    // A list keeps each file at its address while others come and go, which a request relies on
    // when run() releases the lock.
    std::list<OpenFile> files_;
};

// Its constructor registers it by reference, and as it is never destroyed the reference holds
// until the process ends.
Immortal<Accelerator> accelerator;

}  // namespace

AcceleratorUse acceleratorUse() { return accelerator->use(); }

}  // namespace kelv::sim
