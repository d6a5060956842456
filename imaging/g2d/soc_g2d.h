#pragma once

#include <kelv/drv_g2d.h>

#include <memory>

// Contexts: one request with its frames bound, which runs as one or two steps of the accelerator.
namespace kelv::imaging {

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const Size&) const = default;
};

// Of what `param` takes from its input frame, after any rotation.
Size transformedSize(const g2d_channel_param& param, Size source);

// The application's way to make frames. It is also the deleter of those that it made.
struct FrameSource {
    FrameSource() = default;
    explicit FrameSource(const init_param& param)
        : frame_create(param.frame_create), frame_destroy(param.frame_destroy), user(param.user) {}

    std::unique_ptr<kelv_frame, FrameSource> create(Size size, kelv_frame_pixfmt pixfmt) const {
        return {frame_create(size.width, size.height, pixfmt, user), *this};
    }
    void operator()(kelv_frame* frame) const { frame_destroy(frame, user); }

    decltype(init_param::frame_create) frame_create;
    decltype(init_param::frame_destroy) frame_destroy;
    void* user;
};

using Frame = std::unique_ptr<kelv_frame, FrameSource>;

struct soc_g2d_context;

int soc_g2d_init(const init_param* param);
int soc_g2d_deinit();

// Whether a context of `param` would take `in` as its input, and an output frame of that size: what a new
// output would be refused for is told before it is made.
bool soc_g2d_check_request(const g2d_channel_param& param, const kelv_frame& in, Size out);
soc_g2d_context* soc_g2d_ctx_create(const g2d_channel_param* param);
void soc_g2d_context_destroy(soc_g2d_context* context);

// These three may be called on one context from several threads.
int soc_g2d_context_exec(soc_g2d_context* context);
int soc_g2d_context_reset_iframe(soc_g2d_context* context, kelv_frame* frame);
int soc_g2d_context_reset_oframe(soc_g2d_context* context, kelv_frame* frame);

}  // namespace kelv::imaging
