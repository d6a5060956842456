/*
 * Binds frames to framebuffers on a DRM device and sends the driver rotate and scale requests that
 * work on them. A bind imports the buffer of each plane as a counted handle, adds a framebuffer
 * that starts at the wanted region, and records both in lists of one shared handle; an unbind
 * takes the same steps back. hal_g2d_init has to come first, and hal_g2d_deinit succeeds only once
 * both lists are empty. The buffer list, the framebuffer list and the scale request have a lock
 * each, and no two of them are held together.
 */
#include "imaging/g2d/hal_g2d.h"

#include <drm_fourcc.h>
#include <fcntl.h>
#include <kelv/owners.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <algorithm>
#include <list>
#include <mutex>

#include "imaging/failure.h"

namespace kelv::imaging {
namespace {

// The driver's own requests.
constexpr unsigned long kAnnounceNonMaster = 0xc0046447;
constexpr unsigned long kCreateRotationClient = 0x80046459;
constexpr unsigned long kDestroyRotationClient = 0xc004645a;
constexpr unsigned long kCreateScalingClient = 0x80046460;
constexpr unsigned long kDestroyScalingClient = 0xc0046461;
constexpr unsigned long kRotate = 0x4010645c;
constexpr unsigned long kScale = 0x402c6463;

// By transform code.
constexpr uint32_t kDriverTransforms[kScaleMode] = {0, 4, 3, 7, 1, 2, 5, 6};

// Source and destination are framebuffer ids. There is no rectangle: a region is chosen when the
// framebuffer is bound.
struct RotateRequest {
    uint32_t client, transform, source, destination;
};

struct ScaleRequest {
    uint32_t client;
    struct {
        uint32_t fb, x, y, width, height;
    } source, destination;
};

// By the Linux convention a request number carries the size of its argument, 0x10 = 16 in kRotate
// and 0x2c = 44 in kScale, so the layouts must not change on their own.
static_assert(sizeof(RotateRequest) == 16 && sizeof(ScaleRequest) == 44);

// One imported buffer. The references count mapped planes, not frames: a frame with both planes in
// one buffer holds two.
struct g2d_bo_node {
    uint32_t handle;
    int dmaFd;  // stays the memory library's
    const void* virt;
    uint32_t references;
};

// Four entries, as drmModeAddFB2 reads arrays of four. NV12 fills the first two and the others
// must stay zero.
struct g2d_fb_node {
    uint32_t id;
    uint32_t handles[4];
    uint32_t pitches[4];
    uint32_t offsets[4];
};

struct Handle {
    Descriptor device;
    std::list<g2d_bo_node> buffers;
    std::mutex bo_lock;
    std::list<g2d_fb_node> framebuffers;
    std::mutex fb_lock;
    std::mutex scl_lock;
};

Handle* g2d_handle;

int device() { return g2d_handle->device.get(); }

// drmIoctl repeats a call that a signal interrupted, so callers see real failures only.
int request(unsigned long number, void* argument) { return drmIoctl(device(), number, argument); }

// A zeroed node in a list of its own, or an empty list. Splicing it in later cannot fail.
template <class Node>
std::list<Node> newNode() {
    try {
        // This constructor zeroes the node. Others count on it: references start at 0, and
        // unmapPlanes skips a handle of 0.
        return std::list<Node>(1);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::unique_ptr<Handle> g2d_handle_create() {
    std::unique_ptr<Handle> handle(new (std::nothrow) Handle);
    if (!handle) return FAIL("[hal_g2d] failed to malloc g2d_handle\n");
    return handle;
}

// The first to open a DRM device becomes its master, which would lock the display's owner out.
bool prepareDevice(int fd) {
    // The result is not needed, since dropping fails when there is nothing to drop; the next line
    // tests what counts.
    drmDropMaster(fd);
    if (drmIsMaster(fd) == 1) return false;
    uint32_t enable = 1;
    drmIoctl(fd, kAnnounceNonMaster, &enable);
    uint64_t dumbBuffers = 0;
    return drmGetCap(fd, DRM_CAP_DUMB_BUFFER, &dumbBuffers) == 0 && dumbBuffers;
}

// The node of the buffer holding `virt`, made when the device does not know that buffer yet. The planes of a
// frame may lie in one buffer, which the device knows by a single handle, so there is one node for each
// handle.
g2d_bo_node* nodeOf(const void* virt) {
    auto& buffers = g2d_handle->buffers;
    // Looks from the cheapest key to the dearest: the address needs no call, the descriptor one to
    // the memory library, the handle an import as well.
    const auto byAddress = std::ranges::find(buffers, virt, &g2d_bo_node::virt);
    if (byAddress != buffers.end()) return &*byAddress;
    const int dmaFd = kelv_drv_memory_virt2dmafd(virt);
    if (dmaFd <= 0)
        return FAIL_IN("g2d_bo_map", "[hal_g2d] kelv_drv_memory_virt_to_dma_fd failed, ret %d\n", dmaFd);
    const auto byDescriptor = std::ranges::find(buffers, dmaFd, &g2d_bo_node::dmaFd);
    if (byDescriptor != buffers.end()) return &*byDescriptor;

    // Made before the import. Were memory to run out afterwards, an imported handle would be left
    // with no node through which to close it.
    auto made = newNode<g2d_bo_node>();
    if (made.empty()) return FAIL_IN("g2d_bo_map", "[hal_g2d] failed to malloc g2d_bo_node\n");
    g2d_bo_node& node = made.front();
    node.virt = virt;
    node.dmaFd = dmaFd;
    if (const int result = drmPrimeFDToHandle(device(), dmaFd, &node.handle))
        return FAIL_IN("g2d_bo_map", "[hal_g2d] drmPrimeFDToHandle failed, ret %d\n", result);
    // The memory library might give one buffer several descriptors.
    const auto byHandle = std::ranges::find(buffers, node.handle, &g2d_bo_node::handle);
    // The new node is dropped but the handle is not closed: it is the same one that the older node
    // still uses.
    if (byHandle != buffers.end()) return &*byHandle;
    // Splicing moves the element itself, so it cannot throw and pointers to the node stay valid.
    buffers.splice(buffers.begin(), made);
    return &buffers.front();
}

int g2d_bo_map(const void* virt, uint32_t* bo) {
    if (!bo) return FAIL("[hal_g2d] bo is invalid\n");
    if (!virt) return FAIL("[hal_g2d] viraddr is NULL\n");
    // Held over the search and the import together; otherwise two threads could both miss the same
    // buffer and add two nodes for it.
    const std::scoped_lock lock(g2d_handle->bo_lock);
    g2d_bo_node* node = nodeOf(virt);
    if (!node) return -1;
    ++node->references;
    *bo = node->handle;
    return 0;
}

int g2d_bo_unmap(uint32_t bo) {
    if (!bo) return FAIL("[hal_g2d] bo is 0\n");
    // Held through the close: until then, importing the buffer again would give this same, doomed handle.
    const std::scoped_lock lock(g2d_handle->bo_lock);
    auto& buffers = g2d_handle->buffers;
    const auto node = std::ranges::find(buffers, bo, &g2d_bo_node::handle);
    if (node == buffers.end()) return FAIL("[hal_g2d] bo %d not found\n", bo);
    // With both planes in one buffer the count goes from 2 to 1 for the first plane and to 0 for
    // the second, and only then is the handle closed.
    if (--node->references > 0) return 0;
    buffers.erase(node);
    drm_gem_close gem{.handle = bo, .pad = 0};
    if (request(DRM_IOCTL_GEM_CLOSE, &gem) != 0) kelv_log(error, "[hal_g2d] failed to unmap gem\n");
    return 0;
}

void unmapPlanes(const g2d_fb_node& node) {
    // A handle of 0 was not mapped, as when the second plane of a bind failed.
    for (const uint32_t bo : {node.handles[1], node.handles[0]}) {
        if (bo) g2d_bo_unmap(bo);
    }
}

// Subtracts where a sum could wrap: start 16 and length 4294967288 add up to 8 in 32 bits and
// would seem to fit. The first test keeps the subtraction from wrapping in turn.
bool fits(uint32_t start, uint32_t length, uint32_t limit) {
    return start <= limit && length <= limit - start;
}

// Where the plane starts in its buffer. A frame that is one buffer begins it with its first plane.
uint32_t offsetInBuffer(const kelv_frame& frame, const g2d_fb_node& node, int plane) {
    // Planes with different handles start their own buffers. With a shared handle, the chroma of a
    // gapless 1280 x 800 frame starts 1280 * 800 = 1024000 bytes after the luma.
    if (node.handles[0] != node.handles[1]) return 0;
    return frame.virt[plane] - std::min(frame.virt[0], frame.virt[1]);
}

}  // namespace

int hal_g2d_init(const char* devpath) {
    if (g2d_handle) return FAIL("[hal_g2d] handle is not NULL\n");
    if (!devpath) return FAIL("[hal_g2d] devpath is NULL\n");
    auto handle = g2d_handle_create();
    if (!handle) return FAIL("[hal_g2d] failed to create g2d_handle\n");
    // The local handle owns the descriptor until everything has succeeded, so a device that
    // prepareDevice turns down is closed again.
    handle->device = Descriptor(open(devpath, O_RDWR | O_CLOEXEC));
    if (!handle->device || !prepareDevice(handle->device.get()))
        return FAIL("[hal_g2d] failed to open g2d device\n");
    g2d_handle = handle.release();
    return 0;
}

int hal_g2d_deinit() {
    if (!g2d_handle) return FAIL("[hal_g2d] handle is NULL\n");
    if (!g2d_handle->framebuffers.empty()) return FAIL("[hal_g2d] fb_head is not empty\n");
    if (!g2d_handle->buffers.empty()) return FAIL("[hal_g2d] bo_head is not empty\n");
    delete std::exchange(g2d_handle, nullptr);
    return 0;
}

bool hal_g2d_framebuffer_fits(const kelv_frame& frame, const g2d_roi& roi) {
    if (frame.pixfmt != KELV_FRAME_PIXFMT_NV12)
        return FAIL("[hal_g2d] pixfmt %d not supported\n", frame.pixfmt);
    if (!fits(roi.x, roi.width, frame.width) || !fits(roi.y, roi.height, frame.height))
        return FAIL("[hal_g2d] roi w, h must be less than frame w, h\n");
    return true;
}

int hal_g2d_framebuffer_bind(const kelv_frame* frame, const g2d_roi* roi, uint32_t* fb) {
    if (!g2d_handle) return FAIL("[hal_g2d] handle is NULL\n");
    if (!frame) return FAIL("[hal_g2d] frame is NULL\n");
    if (!roi) return FAIL("[hal_g2d] roi is NULL\n");
    if (!hal_g2d_framebuffer_fits(*frame, *roi)) return -1;
    if (!fb) return FAIL("[hal_g2d] fb is NULL\n");

    auto made = newNode<g2d_fb_node>();
    if (made.empty()) return FAIL("[hal_g2d] failed to malloc g2d_fb_node\n");
    g2d_fb_node& node = made.front();
    // Until it is released, any return unmaps the planes mapped so far. It points into the list
    // above, which therefore has to be declared first.
    Owned<g2d_fb_node, [](g2d_fb_node* failed) { unmapPlanes(*failed); }> imports(&node);
    for (const int plane : {0, 1}) {
        if (g2d_bo_map(frame->virt[plane], &node.handles[plane]) < 0)
            return FAIL("[hal_g2d] failed to map %s\n", plane ? "UV" : "Y");
    }
    // A loop of its own, because offsetInBuffer compares the handles of both planes and so needs
    // both to be mapped.
    for (const int plane : {0, 1}) {
        node.pitches[plane] = frame->stride[plane];
        // For x = 32, y = 16 and a stride of 1280, luma moves by 32 + 16 * 1280 = 20512 bytes and
        // chroma by 32 + 8 * 1280 = 10272. Rows are halved for chroma but x is not, as a pair of U
        // and V bytes spans two pixels.
        node.offsets[plane] = offsetInBuffer(*frame, node, plane) + roi->x +
                              frame->stride[plane] * (plane ? roi->y / 2 : roi->y);
    }
    if (drmModeAddFB2(device(), roi->width, roi->height, DRM_FORMAT_NV12, node.handles, node.pitches,
                      node.offsets, &node.id, 0) != 0)
        return FAIL("[hal_g2d] failed to add fb2\n");

    *fb = imports.release()->id;
    // Taken late, so that no driver call runs under it. Nothing after this point can fail, which
    // matters because the caller already has the id.
    const std::scoped_lock lock(g2d_handle->fb_lock);
    g2d_handle->framebuffers.splice(g2d_handle->framebuffers.begin(), made);
    return 0;
}

int hal_g2d_framebuffer_unbind(uint32_t fb) {
    if (!g2d_handle) return FAIL("[hal_g2d] handle is NULL\n");
    if (!fb) return FAIL("[hal_g2d] fb is 0\n");
    std::unique_lock lock(g2d_handle->fb_lock);
    const auto found = std::ranges::find(g2d_handle->framebuffers, fb, &g2d_fb_node::id);
    if (found == g2d_handle->framebuffers.end()) return FAIL("[hal_g2d] fb %d not found\n", fb);
    // Copied, because erasing destroys the node while its handles are still needed. Once it is off
    // the list, a second unbind of the same id is refused.
    const g2d_fb_node node = *found;
    g2d_handle->framebuffers.erase(found);
    lock.unlock();

    // The framebuffer goes before the buffers under it. If its removal fails, the planes are
    // unmapped all the same and the failure is returned.
    const bool removed = drmModeRmFB(device(), fb) == 0;
    if (!removed) kelv_log(error, "[hal_g2d] failed to rm fb %d\n", fb);
    unmapPlanes(node);
    return status(removed);
}

int hal_g2d_open_client(uint32_t* rot, uint32_t* scl) {
    if (!g2d_handle) return FAIL("[hal_g2d] handle is NULL\n");
    if (!rot || !scl) return FAIL("[hal_g2d] invalid param\n");
    // Kept in locals until both clients exist, so the caller gets two or none; the first is
    // destroyed when the second fails.
    uint32_t rotation = 0, scaling = 0;
    if (request(kCreateRotationClient, &rotation) < 0) return FAIL("[hal_g2d] failed to create rot handle\n");
    if (request(kCreateScalingClient, &scaling) < 0) {
        request(kDestroyRotationClient, &rotation);
        return FAIL("[hal_g2d] failed to create scl handle\n");
    }
    *rot = rotation;
    *scl = scaling;
    return 0;
}

int hal_g2d_close_client(uint32_t rot, uint32_t scl) {
    if (!g2d_handle) return FAIL("[hal_g2d] handle is NULL\n");
    // Zero stands for a client that was not opened, which lets a half-built context be closed as
    // well.
    if (scl) request(kDestroyScalingClient, &scl);
    if (rot) request(kDestroyRotationClient, &rot);
    return 0;
}

int hal_g2d_process(const hal_g2d_process_arg* arg) {
    if (!g2d_handle) return FAIL("[hal_g2d] handle is NULL\n");
    if (!arg) return FAIL("[hal_g2d] arg is NULL\n");
    if (!arg->src_fb) return FAIL("[hal_g2d] src_fb is 0\n");
    if (!arg->dst_fb) return FAIL("[hal_g2d] dst_fb is 0\n");

    if (arg->mode < kScaleMode) {
        // The mode is an index into the table, which the test above keeps in range: mode 1 is sent
        // as 4, for example.
        RotateRequest rotate{arg->rot, kDriverTransforms[arg->mode], arg->src_fb, arg->dst_fb};
        if (request(kRotate, &rotate) < 0) return FAIL("[hal_g2d] failed to rot\n");
    } else if (arg->mode == kScaleMode) {
        const g2d_roi &from = arg->src_roi, &to = arg->dst_roi;
        if (!to.width || !to.height) return FAIL("[hal_g2d] dst_roi is invalid when process mode is scale\n");
        if (!from.width || !from.height)
            return FAIL("[hal_g2d] src_roi is invalid when process mode is scale\n");
        // The destination starts at 0, 0 because its framebuffer already begins at the region it
        // was bound on.
        ScaleRequest scale{arg->scl,
                           {arg->src_fb, from.x, from.y, from.width, from.height},
                           {arg->dst_fb, 0, 0, to.width, to.height}};
        // Only scale requests wait for each other; rotations are sent without a lock.
        const std::scoped_lock lock(g2d_handle->scl_lock);
        if (request(kScale, &scale) < 0) return FAIL("[hal_g2d] failed to scl\n");
    }
    return 0;
}

}  // namespace kelv::imaging
