/*
 * Keeps contexts, each a request for cropping, turning, flipping and scaling together with the
 * frames it works on. Creating one opens its driver clients and binds the frames it was given;
 * once both sides are bound, the steps are chosen, with a temporary frame between them where the
 * image is both transformed and scaled. soc_g2d_context_exec then sends one or two steps to
 * hal_g2d_process and can be repeated. A frame may be exchanged later, and the steps are chosen
 * anew only if its size differs. The mutex of a context keeps that apart from a run. soc_g2d_init
 * must come before any context.
 */
#include "imaging/g2d/soc_g2d.h"

#include <mutex>
#include <optional>
#include <utility>

#include "imaging/failure.h"
#include "imaging/g2d/hal_g2d.h"

namespace kelv::imaging {
namespace {

// Makes the temporary frames. Holding a value also means that the device is open, since
// soc_g2d_init sets it last.
std::optional<FrameSource> g2d_handle;

// A bound framebuffer, or none. It keeps its sizes, so that no frame is read after the call that bound it.
class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(uint32_t id, Size size, Size frameSize) : id_(id), size_(size), frameSize_(frameSize) {}
    // The id left behind is 0, so of the two objects only the new one unbinds.
    Framebuffer(Framebuffer&& other) noexcept
        : id_(std::exchange(other.id_, 0)), size_(other.size_), frameSize_(other.frameSize_) {}
    Framebuffer& operator=(Framebuffer other) noexcept {
        // The old id moves into the parameter, whose destructor unbinds it. By then the new
        // framebuffer is bound, so buffers that both use stay imported throughout.
        std::swap(id_, other.id_);
        size_ = other.size_;
        frameSize_ = other.frameSize_;
        return *this;
    }
    ~Framebuffer() {
        if (id_) hal_g2d_framebuffer_unbind(id_);
    }

    explicit operator bool() const { return id_ != 0; }
    uint32_t id() const { return id_; }
    Size size() const { return size_; }
    Size frameSize() const { return frameSize_; }
    // In the framebuffer's own coordinates: a crop is already part of how it was bound, and adding
    // its x and y here would apply it twice.
    g2d_roi whole() const { return {0, 0, size_.width, size_.height, size_.width, size_.height}; }

private:
    uint32_t id_ = 0;
    Size size_;
    Size frameSize_;
};

// Not copyable, as two owners would close the same clients twice. The zeros mark clients that are
// not open yet.
struct Clients {
    Clients() = default;
    Clients(const Clients&) = delete;
    ~Clients() { hal_g2d_close_client(rot, scl); }

    uint32_t rot = 0;
    uint32_t scl = 0;
};

// What a run sends: one rotate request for copy and transform, one scale request for scale, and
// both in that order for the last.
enum class Pipeline { copy, transform, scale, transformThenScale };

}  // namespace

// The pipeline is set up whenever both the source and the destination are bound. Members are released from
// the last to the first, and so a framebuffer before its frame.
struct soc_g2d_context {
    std::mutex mutex;
    g2d_channel_param param;
    Clients clients;
    Framebuffer source;
    Framebuffer destination;
    Frame temporaryFrame;
    Framebuffer temporary;
    Pipeline pipeline = Pipeline::copy;
};

namespace {

uint32_t g2d_transform_code(const g2d_channel_param& param) {
    // By rotation, then by flip; the first of each is none.
    constexpr uint32_t kCodes[4][3] = {{0, 4, 5}, {1, 6, 7}, {2, 5, 4}, {3, 7, 6}};
    const bool rotates = param.rota_en && param.rota_mode <= KELV_G2D_ROTA_270;
    const bool flips = param.flip_en && param.flip_mode <= KELV_G2D_FLIP_VERTICAL;
    // Index 0 stands for none, so a mode counts from 1: rota_mode 1 with flip_mode 0 reads
    // kCodes[2][1] = 5, the same as flip_mode 1 alone. With neither operation the code is 0, the
    // plain copy.
    return kCodes[rotates ? param.rota_mode + 1 : 0][flips ? param.flip_mode + 1 : 0];
}

std::optional<Size> sizeOf(const kelv_frame* frame) {
    if (!frame) return std::nullopt;
    return Size{frame->width, frame->height};
}

// The sizes of the input and output frames, either of which may be missing.
bool g2d_check_alignment(const g2d_channel_param& param, std::optional<Size> in, std::optional<Size> out) {
    const g2d_roi& roi = param.crop_roi;
    // The bits of both numbers are joined, so one remainder tests the two: 32 | 24 = 56 leaves 8,
    // because 24 is no multiple of 16.
    if (param.crop_en && (roi.x | roi.y) % 16)
        return FAIL("[soc_g2d] crop roi x(%d) or y(%d) must be 16 aligned\n", roi.x, roi.y);
    if (param.crop_en && (roi.width | roi.height) % 16)
        return FAIL("[soc_g2d] crop roi w(%d) or h(%d) must be 16 aligned\n", roi.width, roi.height);
    for (const auto& [name, size] : {std::pair("iframe", in), std::pair("oframe", out)}) {
        // NV12 has one chroma sample for two columns and two rows, which an odd size would split.
        if (size && (size->width | size->height) % 2)
            return FAIL("[soc_g2d] %s size(%ux%u) must be at least 2 aligned\n", name, size->width,
                        size->height);
    }
    return true;
}

g2d_roi wholeOf(const kelv_frame& frame) { return {0, 0, 0, 0, frame.width, frame.height}; }

// What the input frame gives of itself.
g2d_roi sourceRegion(const g2d_channel_param& param, const kelv_frame& frame) {
    return param.crop_en ? param.crop_roi : wholeOf(frame);
}

Framebuffer g2d_bind_frame(const kelv_frame& frame, const g2d_roi& part) {
    g2d_roi roi = part;
    roi.right = roi.x + roi.width;
    roi.bottom = roi.y + roi.height;
    uint32_t id = 0;
    if (hal_g2d_framebuffer_bind(&frame, &roi, &id) < 0) return {};
    // Keeps two sizes: that of the bound region, which the steps work on, and that of the whole
    // frame, by which a later bind sees whether anything changed.
    return {id, {roi.width, roi.height}, {frame.width, frame.height}};
}

bool g2d_setup_pipeline(soc_g2d_context& context) {
    context.pipeline = Pipeline::copy;
    // With one side missing there is nothing to compare yet. Binding the other side leads here
    // again.
    if (!context.source || !context.destination) return true;
    // The framebuffer goes before the frame it lies on, and both go before a new pair is made.
    context.temporary = {};
    context.temporaryFrame.reset();

    const g2d_channel_param& param = context.param;
    const Size transformed = transformedSize(param, context.source.size());
    const bool transforms = param.rota_en || param.flip_en;
    // A turn of 1280 x 800 by 90 degrees gives 800 x 1280. An output of that size needs the
    // transform alone, while one of 400 x 640 also needs the scale step and a temporary frame of
    // 800 x 1280.
    const bool scales = param.scal_en && transformed != context.destination.size();
    if (!transforms || !scales) {
        context.pipeline = transforms ? Pipeline::transform : scales ? Pipeline::scale : Pipeline::copy;
        return true;
    }

    Frame frame = g2d_handle->create(transformed, KELV_FRAME_PIXFMT_NV12);
    if (!frame) return FAIL("[soc_g2d] create tmp frame failed\n");
    context.temporary = g2d_bind_frame(*frame, wholeOf(*frame));
    if (!context.temporary) return FAIL("[soc_g2d] bind tmp framebuffer failed\n");
    // Handed over only once it is bound; before that, a failure destroys the frame with this
    // function's local owner.
    context.temporaryFrame = std::move(frame);
    context.pipeline = Pipeline::transformThenScale;
    return true;
}

enum class Side { source, destination };

// A failure leaves that side unbound: its old frame may be gone by the next run.
bool bind(const char* caller, soc_g2d_context& context, Side side, kelv_frame* frame) {
    g2d_channel_param& param = context.param;
    const bool isSource = side == Side::source;
    Framebuffer& framebuffer = isSource ? context.source : context.destination;
    kelv_frame*& bound = isSource ? param.iframe : param.oframe;
    // Read before the framebuffer is replaced, for the comparison at the end.
    const Size before = framebuffer.frameSize();

    // Imports are known by address, and another frame may lie where the old one did: so the old one goes
    // first. A frame that is bound again keeps its imports.
    if (frame != bound) framebuffer = {};
    framebuffer = g2d_bind_frame(*frame, isSource ? sourceRegion(param, *frame) : wholeOf(*frame));
    if (!framebuffer)
        return FAIL_IN(caller, "[soc_g2d] bind %s framebuffer failed\n", isSource ? "src" : "dst");
    // Set only after the bind has worked. After a failure the old pointer may remain, but the
    // empty framebuffer keeps a run from starting.
    bound = frame;
    // The crop and the operations are fixed with the context, so a frame of the same size leads to
    // the same steps and the temporary frame can stay.
    if (framebuffer.frameSize() == before || g2d_setup_pipeline(context)) return true;
    framebuffer = {};
    return FAIL_IN(caller, "[soc_g2d] setup pipeline failed\n");
}

int rebind(const char* caller, soc_g2d_context* context, Side side, kelv_frame* frame) {
    if (!context || !frame) return FAIL_IN(caller, "[soc_g2d] invalid param\n");
    // Waits for a run in progress, which still uses the framebuffer about to be replaced.
    const std::scoped_lock lock(context->mutex);
    return status(bind(caller, *context, side, frame));
}

bool runStep(const Clients& clients, uint32_t mode, const Framebuffer& from, const Framebuffer& to) {
    const hal_g2d_process_arg step{clients.rot, clients.scl,  from.id(), to.id(),
                                   mode,        from.whole(), to.whole()};
    return hal_g2d_process(&step) == 0;
}

}  // namespace

Size transformedSize(const g2d_channel_param& param, Size source) {
    // The crop comes before the turn: a region of 640 x 320 turned by 90 degrees gives 320 x 640.
    // A flip keeps the size, and scaling is left to the caller.
    if (param.crop_en) source = {param.crop_roi.width, param.crop_roi.height};
    if (param.rota_en && (param.rota_mode == KELV_G2D_ROTA_90 || param.rota_mode == KELV_G2D_ROTA_270))
        std::swap(source.width, source.height);
    return source;
}

int soc_g2d_init(const init_param* param) {
    if (!param) return FAIL("[soc_g2d] invalid init_param\n");
    if (!param->devpath) return FAIL("[soc_g2d] invalid devpath\n");
    if (!param->frame_create || !param->frame_destroy)
        return FAIL("[soc_g2d] invalid frame_create or frame_destroy\n");
    if (g2d_handle) return FAIL("[soc_g2d] g2d_handle already exists\n");
    // The device comes first, so that a failure here leaves nothing to undo and init can be called
    // again.
    if (hal_g2d_init(param->devpath) < 0) return FAIL("[soc_g2d] failed to init hal_g2d\n");
    g2d_handle.emplace(*param);
    return 0;
}

int soc_g2d_deinit() {
    if (!g2d_handle) return FAIL("[soc_g2d] g2d_handle not exists\n");
    g2d_handle.reset();
    hal_g2d_deinit();
    return 0;
}

// Tells beforehand whether a bind would refuse the request for its alignment, region or format,
// without importing or making anything.
bool soc_g2d_check_request(const g2d_channel_param& param, const kelv_frame& in, Size out) {
    return g2d_check_alignment(param, sizeOf(&in), out) &&
           hal_g2d_framebuffer_fits(in, sourceRegion(param, in));
}

soc_g2d_context* soc_g2d_ctx_create(const g2d_channel_param* param) {
    if (!g2d_handle) return FAIL("[soc_g2d] g2d_handle not exists\n");
    if (!param) return FAIL("[soc_g2d] invalid param\n");
    if (!g2d_check_alignment(*param, sizeOf(param->iframe), sizeOf(param->oframe))) return nullptr;

    std::unique_ptr<soc_g2d_context> context(new (std::nothrow) soc_g2d_context);
    if (!context) return FAIL("[soc_g2d] malloc context failed\n");
    // The ids are written straight into the context, whose destructor closes them; the failures
    // below can therefore simply return.
    if (hal_g2d_open_client(&context->clients.rot, &context->clients.scl) < 0)
        return FAIL("[soc_g2d] open hal client failed\n");
    context->param = *param;
    // Either frame may be missing and follow by a reset. When both are given, the steps are chosen
    // in the second bind, as only then are the two sizes known.
    if (param->iframe && !bind(__func__, *context, Side::source, param->iframe)) return nullptr;
    if (param->oframe && !bind(__func__, *context, Side::destination, param->oframe)) return nullptr;
    return context.release();
}

void soc_g2d_context_destroy(soc_g2d_context* context) { delete context; }

int soc_g2d_context_exec(soc_g2d_context* context) {
    if (!context) return FAIL("[soc_g2d] invalid context\n");
    // Held for the whole run, so the framebuffers cannot be exchanged between the two steps.
    const std::scoped_lock lock(context->mutex);
    const soc_g2d_context& c = *context;
    if (!c.param.iframe || !c.param.oframe) return FAIL("[soc_g2d] iframe or oframe not set\n");
    if (!c.source || !c.destination) return FAIL("[soc_g2d] framebuffer not bound\n");

    const bool twoSteps = c.pipeline == Pipeline::transformThenScale;
    // A plain copy comes through here too, as a rotate request with code 0. With two steps the
    // result goes to the temporary frame, and the scale step below reads it from there.
    if (c.pipeline != Pipeline::scale &&
        !runStep(c.clients, g2d_transform_code(c.param), c.source, twoSteps ? c.temporary : c.destination))
        return FAIL("[soc_g2d] rot step failed\n");
    if ((c.pipeline == Pipeline::scale || twoSteps) &&
        !runStep(c.clients, kScaleMode, twoSteps ? c.temporary : c.source, c.destination))
        return FAIL("[soc_g2d] scl step failed\n");
    return 0;
}

int soc_g2d_context_reset_iframe(soc_g2d_context* context, kelv_frame* frame) {
    return rebind(__func__, context, Side::source, frame);
}

int soc_g2d_context_reset_oframe(soc_g2d_context* context, kelv_frame* frame) {
    return rebind(__func__, context, Side::destination, frame);
}

}  // namespace kelv::imaging
