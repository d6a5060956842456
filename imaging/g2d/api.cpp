// Numbered channels and one-shot operations, each of which is a context.

#include <kelv/common.h>
#include <kelv/owners.h>

#include <optional>

#include "imaging/failure.h"
#include "imaging/g2d/soc_g2d.h"

namespace kelv::imaging {
namespace {

constexpr uint32_t kSlotSize = 4;

// What lives from init to deinit: the table of numbered channels, and the source of the output
// frames that the one-shot operations make.
struct Handle {
    Owned<kelv_channel_manager, kelv_channel_manager_destroy> channels;
    FrameSource frames;
};

// Null while the module is down, which is what isUp tests. It has no lock, so init and deinit must
// not overlap with any other call.
Handle* g2d_api_handle;

using Context = Owned<soc_g2d_context, soc_g2d_context_destroy>;

// Both failures come back as null. The handle owns itself from the start, so a failed channel
// manager frees it on the way out.
std::unique_ptr<Handle> g2d_handle_create(const init_param& param) {
    std::unique_ptr<Handle> handle(new (std::nothrow) Handle{nullptr, FrameSource(param)});
    if (!handle) return FAIL("[kelv_drv_g2d] malloc handle failed\n");
    handle->channels.reset(kelv_channel_manager_create(param.max_channels, kSlotSize));
    if (!handle->channels) return FAIL("[kelv_drv_g2d] create channel manager failed\n");
    return handle;
}

// Takes the name of the public function, so that the log line names the call that was refused and
// not this helper.
bool isUp(const char* caller) {
    if (!g2d_api_handle) return FAIL_IN(caller, "[kelv_drv_g2d] g2d handle not exists\n");
    return true;
}

// A mode is checked only where its operation is enabled; a stray rota_mode with rota_en off does
// no harm. A request with no operation at all is refused.
bool g2d_channel_param_check(const g2d_channel_param* param) {
    if (!param) return FAIL("[kelv_drv_g2d] invalid param\n");
    if (!param->crop_en && !param->flip_en && !param->rota_en && !param->scal_en)
        return FAIL("[kelv_drv_g2d] no operation requested\n");
    if (param->flip_en && param->flip_mode > KELV_G2D_FLIP_VERTICAL)
        return FAIL("[kelv_drv_g2d] flip mode not supported\n");
    if (param->rota_en && param->rota_mode > KELV_G2D_ROTA_270)
        return FAIL("[kelv_drv_g2d] rota mode not supported\n");
    return true;
}

// Gives the address of the channel's pointer and not the context itself, so that a release can
// clear the slot. Null when the module is down or the manager has no slot for that channel.
void** slotOf(const char* caller, uint32_t channel) {
    if (!isUp(caller)) return nullptr;
    if (void** slot = kelv_channel_manager_get_ctx(g2d_api_handle->channels.get(), channel)) return slot;
    return FAIL_IN(caller, "[kelv_drv_g2d] get channel ctx failed\n");
}

soc_g2d_context* contextIn(void** slot) { return static_cast<soc_g2d_context*>(*slot); }

// The one-shot requests, without their frames.

g2d_channel_param scaling() {
    // Zeroed, so that the other operations are off and the frames are null until createContext
    // fills them in.
    g2d_channel_param param{};
    param.scal_en = true;
    return param;
}

g2d_channel_param cropping(const g2d_roi& roi) {
    g2d_channel_param param{};
    param.crop_en = true;
    // The two zeros are right and bottom. g2d_bind_frame works them out from the position and the
    // size before the region is used.
    param.crop_roi = {roi.x, roi.y, 0, 0, roi.width, roi.height};
    return param;
}

// Without a region the request still needs an operation, so it asks for scaling. A new output
// takes the input's own size, the sizes then agree, and the pipeline ends up as a plain copy.
g2d_channel_param copying(const g2d_roi* roi) { return roi ? cropping(*roi) : scaling(); }

g2d_channel_param rotating(uint32_t mode) {
    g2d_channel_param param{};
    param.rota_en = true;
    param.rota_mode = mode;
    return param;
}

g2d_channel_param flipping(uint32_t mode) {
    g2d_channel_param param{};
    param.flip_en = true;
    param.flip_mode = mode;
    return param;
}

// The request is taken by value: the frames are filled into this copy, and the caller's stays as
// it was. The context copies it again, so it may go after the call.
Context createContext(const char* caller, g2d_channel_param param, kelv_frame* in, kelv_frame* out) {
    param.iframe = in;
    param.oframe = out;
    if (soc_g2d_context* context = soc_g2d_ctx_create(&param)) return Context(context);
    return FAIL_IN(caller, "[kelv_drv_g2d] create soc context failed\n");
}

// The context lasts for this call alone. Creating it binds both frames, and its end unbinds them,
// so the caller may free either frame as soon as this returns.
int g2d_oneshot_process(const g2d_channel_param& param, kelv_frame* in, kelv_frame* out) {
    if (!g2d_api_handle || !in || !out) return -1;
    const Context context = createContext(__func__, param, in, out);
    return context ? soc_g2d_context_exec(context.get()) : -1;
}

// Of the size that the request gives by itself, unless another is named; or none, when the request would
// refuse the input or that size. A frame can be large, and the application's to make: it is not made in vain.
std::optional<Size> outputSize(const g2d_channel_param& param, const kelv_frame& in,
                               const Size* size = nullptr) {
    // Turning 1280 x 800 by 90 degrees gives 800 x 1280, for example. Scaling has to name its
    // size, because transformedSize takes no account of it.
    const Size out = size ? *size : transformedSize(param, {in.width, in.height});
    if (soc_g2d_check_request(param, in, out)) return out;
    return std::nullopt;
}

Frame createOutput(Size size, const kelv_frame& in) { return g2d_api_handle->frames.create(size, in.pixfmt); }

int processIntoNewFrame(const g2d_channel_param& param, kelv_frame* in, kelv_frame** out,
                        const Size* size = nullptr) {
    if (!g2d_api_handle || !in || !out) return -1;
    const std::optional<Size> outSize = outputSize(param, *in, size);
    if (!outSize) return -1;
    Frame frame = createOutput(*outSize, *in);
    // A frame that could not be created is null here, and g2d_oneshot_process refuses that. On
    // failure the owner destroys the frame and the caller's pointer stays untouched.
    if (g2d_oneshot_process(param, in, frame.get()) < 0) return -1;
    *out = frame.release();
    return 0;
}

}  // namespace
}  // namespace kelv::imaging

using namespace kelv::imaging;

int kelv_drv_g2d_init(const init_param* param) {
    if (g2d_api_handle) return FAIL("[kelv_drv_g2d] g2d handle already exists\n");
    if (!param) return FAIL("[kelv_drv_g2d] invalid param\n");
    auto handle = g2d_handle_create(*param);
    if (!handle) return FAIL("[kelv_drv_g2d] create handle failed\n");
    // The handle is published only after the lower layer is up. If that fails, the local owner
    // takes the handle down again, and init can be tried anew.
    if (soc_g2d_init(param) < 0) return FAIL("[kelv_drv_g2d] init soc g2d failed\n");
    g2d_api_handle = handle.release();
    return 0;
}

int kelv_drv_g2d_deinit() {
    if (!isUp(__func__)) return -1;
    // Cleared first, so that later calls find the module down; the handle itself goes at the end
    // of the function. Channels must be released before this, as a bound framebuffer makes
    // hal_g2d_deinit refuse.
    const std::unique_ptr<Handle> handle(std::exchange(g2d_api_handle, nullptr));
    soc_g2d_deinit();
    return 0;
}

int kelv_drv_g2d_channel_request(uint32_t channel, const g2d_channel_param* param) {
    if (!isUp(__func__)) return -1;
    if (!g2d_channel_param_check(param)) return FAIL("[kelv_drv_g2d] invalid param\n");
    // The slot is taken before the context is made. If the context fails, the slot goes back, and
    // so the number can be requested again. Either frame may be null here and be set later by a
    // reset.
    void** slot = kelv_channel_manager_request(g2d_api_handle->channels.get(), channel);
    if (!slot) return FAIL("[kelv_drv_g2d] request channel failed\n");
    *slot = createContext(__func__, *param, param->iframe, param->oframe).release();
    if (*slot) return 0;
    kelv_channel_manager_release(g2d_api_handle->channels.get(), slot);
    return -1;
}

int kelv_drv_g2d_channel_release(uint32_t channel) {
    void** slot = slotOf(__func__, channel);
    if (!slot) return -1;
    // The context goes before its slot, as the slot holds the only pointer to it.
    soc_g2d_context_destroy(contextIn(slot));
    *slot = nullptr;
    return kelv_channel_manager_release(g2d_api_handle->channels.get(), slot);
}

int kelv_drv_g2d_channel_process(uint32_t channel) {
    void** slot = slotOf(__func__, channel);
    return slot ? soc_g2d_context_exec(contextIn(slot)) : -1;
}

// Exchanges the input of a standing context. Its driver clients stay open, which a release and a
// new request would not give.
int kelv_drv_g2d_channel_reset_iframe(uint32_t channel, kelv_frame* frame) {
    void** slot = slotOf(__func__, channel);
    return slot ? soc_g2d_context_reset_iframe(contextIn(slot), frame) : -1;
}

int kelv_drv_g2d_channel_reset_oframe(uint32_t channel, kelv_frame* frame) {
    void** slot = slotOf(__func__, channel);
    return slot ? soc_g2d_context_reset_oframe(contextIn(slot), frame) : -1;
}

int kelv_drv_g2d_copy(kelv_frame* in, kelv_frame** out, const g2d_roi* roi) {
    if (!isUp(__func__)) return -1;
    if (!in || !out) return FAIL("[kelv_drv_g2d] invalid param\n");
    const g2d_channel_param param = copying(roi);
    const std::optional<Size> size = outputSize(param, *in);
    if (!size) return -1;
    Frame frame = createOutput(*size, *in);
    if (!frame) return FAIL("[kelv_drv_g2d] create output frame failed\n");
    // Declared after the frame and so destroyed before it: on a failure the framebuffer is unbound
    // while its frame still exists.
    const Context context = createContext(__func__, param, in, frame.get());
    if (!context) return -1;
    if (soc_g2d_context_exec(context.get()) < 0) return FAIL("[kelv_drv_g2d] exec soc context failed\n");
    *out = frame.release();
    return 0;
}

int kelv_drv_g2d_copy_to(kelv_frame* in, kelv_frame* out, const g2d_roi* roi) {
    if (!isUp(__func__)) return -1;
    if (!in || !out) return FAIL("[kelv_drv_g2d] invalid param\n");
    // A region of 640 x 320 copied to a frame of 1280 x 640 is thus cropped first and then doubled
    // in size.
    g2d_channel_param param = copying(roi);
    param.scal_en = true;  // takes effect only where the sizes differ
    return g2d_oneshot_process(param, in, out);
}

int kelv_drv_g2d_crop(kelv_frame* in, kelv_frame** out, const g2d_roi* roi) {
    return roi ? processIntoNewFrame(cropping(*roi), in, out) : -1;
}

int kelv_drv_g2d_crop_to(kelv_frame* in, kelv_frame* out, const g2d_roi* roi) {
    return roi ? g2d_oneshot_process(cropping(*roi), in, out) : -1;
}

int kelv_drv_g2d_scal(kelv_frame* in, kelv_frame** out, uint32_t width, uint32_t height) {
    // Named outright: the size that the request gives by itself would be the input's.
    const Size size{width, height};
    return processIntoNewFrame(scaling(), in, out, &size);
}

int kelv_drv_g2d_scal_to(kelv_frame* in, kelv_frame* out) { return g2d_oneshot_process(scaling(), in, out); }

int kelv_drv_g2d_rota(kelv_frame* in, kelv_frame** out, uint32_t mode) {
    return processIntoNewFrame(rotating(mode), in, out);
}

// The output must already have the turned size, 800 x 1280 for a quarter turn of 1280 x 800, since
// this request does not scale.
int kelv_drv_g2d_rota_to(kelv_frame* in, kelv_frame* out, uint32_t mode) {
    return g2d_oneshot_process(rotating(mode), in, out);
}

int kelv_drv_g2d_flip(kelv_frame* in, kelv_frame** out, uint32_t mode) {
    return processIntoNewFrame(flipping(mode), in, out);
}

int kelv_drv_g2d_flip_to(kelv_frame* in, kelv_frame* out, uint32_t mode) {
    return g2d_oneshot_process(flipping(mode), in, out);
}
