/*
 * Runs the g2d driver against the simulated accelerator and compares its output, pixel by pixel,
 * with grids worked out by the test helpers. The fixture starts the driver with callbacks that
 * count temporary frames, and its destructor checks that a test left only the device file open and
 * made as many frames as it destroyed. One-shot calls are tested with new frames and with the
 * caller's frames; channels go through request, optional rebinding, process and release. The
 * simulator can make a named call fail and counts calls, which shows work that pixels cannot, such
 * as imports or use of the scaler.
 */
#include <kelv/drv_g2d.h>

#include <atomic>
#include <thread>

#include "platform/sim/accelerator/accelerator.h"
#include "tests/imaging/support.h"

namespace kelv::test {
namespace {

using sim::AcceleratorUse;
using sim::acceleratorUse;

constexpr auto request = kelv_drv_g2d_channel_request;
constexpr auto release = kelv_drv_g2d_channel_release;
constexpr auto process = kelv_drv_g2d_channel_process;
constexpr auto resetInput = kelv_drv_g2d_channel_reset_iframe;
constexpr auto resetOutput = kelv_drv_g2d_channel_reset_oframe;

// Owns an image and passes for a `kelv_frame*` in driver calls. The pointer is only borrowed from
// `image`, so a Frame bound to a channel has to outlive that binding.
struct Frame {
    Frame(Image made) : image(std::move(made)) {}
    Frame(uint32_t width, uint32_t height) : image(noiseImage(width, height)) {}

    operator kelv_frame*() const { return sim::frameOfImage(image.get()); }
    Grids grids() const { return gridsOf(image.get()); }

    Image image;
};

// The pixels of the new frame that `operation(in, &out, arguments...)` makes.
template <class Operation, class... Arguments>
Grids resultOf(Operation operation, kelv_frame* in, Arguments... arguments) {
    // The operation stores the frame it makes here. `take` then reads the pixels and disposes of
    // the frame, so the driver's destroy callback is not involved.
    kelv_frame* out = nullptr;
    EXPECT_EQ(operation(in, &out, arguments...), 0);
    return take(sim::imageOfFrame(out));
}

// The parameters are unsigned, so a negative argument wraps: -16 becomes 4294967280. The refusal
// test uses this to pass offsets that lie far outside a frame.
g2d_roi roi(uint32_t x, uint32_t y, uint32_t width, uint32_t height) { return {x, y, 0, 0, width, height}; }

// Takes both steps when the sizes call for scaling.
g2d_channel_param turnAndScale(kelv_frame* in, kelv_frame* out) {
    // Cropping and flipping are off, turning and scaling on. A 32x16 input for a 16x32 output
    // needs the turn alone, while a 64x32 input turns to 32x64 and must also be halved. Either
    // frame may be null if it is bound later with a reset call.
    return {in, out, false, false, true, true, {}, 0, KELV_G2D_ROTA_90};
}

// Every test runs on frames whose planes have buffers of their own, and on frames that are one buffer each.
struct G2d : ImagingTest, testing::WithParamInterface<sim::FrameLayout> {
    // The layout is set first, so that the frames a test makes after this already have it.
    G2d() {
        sim::setFrameLayout(GetParam());
        EXPECT_EQ(kelv_drv_g2d_init(&init), 0);
    }

    // Runs after the test body, whose frames are gone and whose channels must be released by then.
    // A test that stops the driver itself has to start it again before it ends, or the checks here
    // fail. The layout is put back because it is a global setting that outlives the fixture.
    ~G2d() override {
        EXPECT_EQ(acceleratorUse(), AcceleratorUse{.openFiles = 1});
        EXPECT_EQ(framesMade, framesDestroyed);
        EXPECT_EQ(kelv_drv_g2d_deinit(), 0);
        EXPECT_EQ(acceleratorUse(), AcceleratorUse{});
        sim::setFrameLayout(sim::FrameLayout::bufferPerPlane);
    }

    // What the driver imports of each frame.
    static size_t buffersPerFrame() { return GetParam() == sim::FrameLayout::oneBuffer ? 1 : 2; }

    // `self` is the fixture that `init` passes as its last field. Only frames that were really
    // made are counted, so an injected allocation failure does not upset the balance with
    // `framesDestroyed`.
    static kelv_frame* create(uint32_t width, uint32_t height, kelv_frame_pixfmt pixfmt, void* self) {
        kelv_frame* frame = kelv_drv_memory_frame_create(width, height, pixfmt, 1, 4096, 1);
        static_cast<G2d*>(self)->framesMade += frame != nullptr;
        return frame;
    }

    static void destroy(kelv_frame* frame, void* self) {
        kelv_drv_memory_frame_destroy(frame);
        ++static_cast<G2d*>(self)->framesDestroyed;
    }

    // Allows four channels, numbered 0 to 3; the tests use 3 as the highest valid number and 4 as
    // the first invalid one.
    const init_param init{sim::kAcceleratorPath, 4, create, destroy, this};
    // Atomic because several threads can rebind a channel at once and so reach the callbacks
    // together. Both start at zero, as a default-constructed atomic does since C++20.
    std::atomic<int> framesMade, framesDestroyed;
};

TEST_P(G2d, OneShotsGiveTheRightPixelsInANewFrame) {
    const Frame in(64, 48);
    const Grids source = in.grids();
    const g2d_roi part = roi(16, 32, 48, 16);
    EXPECT_EQ(resultOf(kelv_drv_g2d_copy, in, nullptr), source);
    EXPECT_EQ(resultOf(kelv_drv_g2d_copy, in, &part), cropped(source, 16, 32, 48, 16));
    EXPECT_EQ(resultOf(kelv_drv_g2d_crop, in, &part), cropped(source, 16, 32, 48, 16));
    // Enlarging repeats each pixel in a 2x2 block, so scaling 128x96 back to 64x48 mixes only
    // equal values and must give the source exactly.
    EXPECT_EQ(resultOf(kelv_drv_g2d_scal, Frame(enlarged(source, 2)), 64, 48), source);
    for (const int mode : {0, 1, 2})
        EXPECT_EQ(resultOf(kelv_drv_g2d_rota, in, mode), turned(source, mode + 1));
    EXPECT_EQ(resultOf(kelv_drv_g2d_flip, in, KELV_G2D_FLIP_HORIZONTAL), mirrored(source));
    // A vertical flip is the same as a horizontal one followed by a half turn, so no separate
    // helper is needed.
    EXPECT_EQ(resultOf(kelv_drv_g2d_flip, in, KELV_G2D_FLIP_VERTICAL), turned(mirrored(source), 2));
    // A mode one past the last valid one leaves the pixels unchanged in the one-shot calls. A
    // channel request refuses the same modes.
    EXPECT_EQ(resultOf(kelv_drv_g2d_rota, in, 3), source);
    EXPECT_EQ(resultOf(kelv_drv_g2d_flip, in, 2), source);
    // The exchange checks that the driver destroyed none of the results, then sets the count to
    // `framesMade` so that the destructor's balance check holds.
    EXPECT_EQ(framesDestroyed.exchange(framesMade), 0);  // they were ours to destroy
}

TEST_P(G2d, OneShotsGiveTheRightPixelsInTheCallersFrame) {
    const Frame in(32, 32), large(enlarged(in.grids(), 2)), out(32, 32), small(16, 16);
    const Grids source = in.grids();
    // The pixels are read inside the lambda, when the driver call in the argument has already
    // finished. A failed call gives empty grids, which match no expected picture.
    const auto after = [](int result, const Frame& frame) { return result == 0 ? frame.grids() : Grids(); };
    const g2d_roi corner = roi(16, 0, 16, 16), largeCorner = roi(0, 32, 32, 32);
    EXPECT_EQ(after(kelv_drv_g2d_copy_to(large, out, nullptr), out), source);
    EXPECT_EQ(after(kelv_drv_g2d_rota_to(in, out, KELV_G2D_ROTA_270), out), turned(source, 3));
    EXPECT_EQ(after(kelv_drv_g2d_scal_to(large, out), out), source);
    EXPECT_EQ(after(kelv_drv_g2d_flip_to(in, out, KELV_G2D_FLIP_HORIZONTAL), out), mirrored(source));
    // The region is given in pixels of the 64x64 input: its 32x32 square at (0, 32) shrinks to the
    // 16x16 square at (0, 16) of the source.
    EXPECT_EQ(after(kelv_drv_g2d_copy_to(large, small, &largeCorner), small), cropped(source, 0, 16, 16, 16));
    EXPECT_EQ(after(kelv_drv_g2d_crop_to(in, small, &corner), small), cropped(source, 16, 0, 16, 16));
    // A copy between frames of equal size must not go through the scaler, which the pixels alone
    // would not reveal.
    const int scalings = sim::callCount("G2D_SCALE");
    EXPECT_EQ(after(kelv_drv_g2d_copy_to(in, out, nullptr), out), source);
    EXPECT_EQ(sim::callCount("G2D_SCALE"), scalings);
}

TEST_P(G2d, AChannelCropsFlipsTurnsAndScalesInThatOrder) {
    const Grids source = gridsOf(noiseImage(64, 48).get());
    // With factor 1 the cropped part already has the size of the output. With factor 2 a 96x64
    // part of a 128x96 input has to shrink to 48x32.
    for (const uint32_t factor : {1, 2}) {
        const Frame in(enlarged(source, factor));
        for (uint32_t flips = 0; flips < 3; ++flips) {
            for (uint32_t quarters = 0; quarters < 4; ++quarters) {
                Grids expected = cropped(source, 16, 16, 48, 32);
                // The expected picture is built in the order the channel must keep. Flipping
                // before a quarter turn gives another picture than flipping after it, so swapped
                // steps would show.
                if (flips) expected = turned(mirrored(expected), flips == 2 ? 2 : 0);
                expected = turned(expected, quarters);
                const Frame out(expected[0].width, expected[0].height);
                // With no flip or no turn, the mode `flips - 1` or `quarters - 1` wraps to
                // UINT32_MAX. The request must still succeed, since the mode of a step that is off
                // does not count.
                const g2d_channel_param param{in,
                                              out,
                                              true,
                                              flips > 0,
                                              quarters > 0,
                                              true,
                                              roi(16 * factor, 16 * factor, 48 * factor, 32 * factor),
                                              flips - 1,
                                              quarters - 1};
                ASSERT_EQ(request(3, &param), 0);
                // A temporary frame is needed only between two steps: turning or flipping, then
                // scaling. Cropping joins either step without one. The difference of the counters
                // is what this channel holds, since earlier channels have given theirs back.
                EXPECT_EQ(framesMade - framesDestroyed, factor > 1 && (flips || quarters));
                EXPECT_EQ(process(3), 0);
                EXPECT_EQ(out.grids(), expected) << flips << " flips, " << quarters << " quarters";
                EXPECT_EQ(release(3), 0);
            }
        }
    }
}

TEST_P(G2d, RebindingRebuildsThePipelineOnlyForAnotherSize) {
    const Frame first(32, 16), second(32, 16), out(16, 32), otherOut(16, 32);
    const Frame firstLarge(enlarged(first.grids(), 2)), secondLarge(enlarged(second.grids(), 2));
    // A channel may be requested without frames; it refuses to run until both have been bound.
    const g2d_channel_param param = turnAndScale(nullptr, nullptr);
    ASSERT_EQ(request(0, &param), 0);
    EXPECT_EQ(resetOutput(0, out), 0);
    EXPECT_FAILS(process(0), "[soc_g2d] iframe or oframe not set\n");

    // `temporaries` is the total made since the test began, not the number held now, so a needless
    // rebuild would raise it.
    const auto expectTurn = [&](const Frame& from, const Frame& to, int temporaries) {
        EXPECT_EQ(process(0), 0);
        EXPECT_EQ(to.grids(), turned(from.grids(), 1));
        EXPECT_EQ(framesMade, temporaries);
    };
    // 64x32 turns to 32x64 and is then halved, which takes one temporary frame.
    EXPECT_EQ(resetInput(0, firstLarge), 0);
    expectTurn(first, out, 1);
    // The new input has the size of the old one, so the temporary frame is kept.
    EXPECT_EQ(resetInput(0, secondLarge), 0);
    EXPECT_EQ(resetOutput(0, otherOut), 0);
    expectTurn(second, otherOut, 1);
    // 32x16 turns straight into 16x32. The temporary frame is no longer needed and is destroyed,
    // while the total made stays at 1.
    EXPECT_EQ(resetInput(0, first), 0);
    expectTurn(first, otherOut, 1);
    EXPECT_EQ(framesDestroyed, 1);
    EXPECT_EQ(release(0), 0);
}

TEST_P(G2d, AFrameIsImportedOnceHoweverOftenItIsBound) {
    const Frame a(16, 16), b(16, 16);
    // The counters may already have moved before this point, so the test compares differences.
    const int imports = sim::callCount("DRM_IOCTL_PRIME_FD_TO_HANDLE"),
              closes = sim::callCount("DRM_IOCTL_GEM_CLOSE");
    const g2d_channel_param there = turnAndScale(a, b), back = turnAndScale(b, a);
    ASSERT_EQ(request(0, &there), 0);
    EXPECT_EQ(resetInput(0, a), 0);
    ASSERT_EQ(request(1, &back), 0);
    // Two frames are in use, however many channels bind them. The last two counts in the next
    // check are two for each channel, so they halve when one channel is released while the handles
    // stay.
    const size_t handles = 2 * buffersPerFrame();
    EXPECT_EQ(acceleratorUse(), (AcceleratorUse{1, handles, 4, 4}));
    EXPECT_EQ(release(0), 0);
    EXPECT_EQ(acceleratorUse(), (AcceleratorUse{1, handles, 2, 2}));

    // The handles that the other channel still uses stay open, so its frames can be bound again.
    EXPECT_EQ(resetOutput(1, a), 0);
    EXPECT_EQ(resetInput(1, b), 0);
    EXPECT_EQ(process(1), 0);
    EXPECT_EQ(a.grids(), turned(b.grids(), 1));
    // The last release closes the shared handles. It must do so without printing an error, and the
    // counters below show that each handle was imported once and closed once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(release(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sim::callCount("DRM_IOCTL_PRIME_FD_TO_HANDLE"), imports + handles);
    EXPECT_EQ(sim::callCount("DRM_IOCTL_GEM_CLOSE"), closes + handles);
}

TEST_P(G2d, AnotherFrameAtTheOldOnesAddressesIsImportedAfresh) {
    const Frame in(16, 16), out(16, 16);
    const g2d_channel_param param = turnAndScale(in, out);
    ASSERT_EQ(request(0, &param), 0);
    // A plain copy of the record: it names the same buffers but is another frame object, so the
    // driver must not reuse the handles it imported for the original.
    kelv_frame successor = *param.iframe;
    const int imports = sim::callCount("DRM_IOCTL_PRIME_FD_TO_HANDLE");
    EXPECT_EQ(resetInput(0, &successor), 0);
    EXPECT_EQ(sim::callCount("DRM_IOCTL_PRIME_FD_TO_HANDLE"), imports + int(buffersPerFrame()));
    EXPECT_EQ(release(0), 0);
}

TEST_P(G2d, AFailedRebindLeavesAChannelThatCanBeRunReboundAndReleased) {
    const Frame small(32, 16), large(enlarged(small.grids(), 2)), out(16, 32);
    // `skip` is the number of calls let through before one fails. Skipping one ADDFB2 passes the
    // input's framebuffer and hits that of the temporary frame.
    const struct {
        const char* call;
        int skip;
        const char* message;
    } faults[] = {{"DRM_IOCTL_MODE_ADDFB2", 0, "bind src framebuffer failed\n"},
                  {"DRM_IOCTL_MODE_ADDFB2", 1, "bind tmp framebuffer failed\n"},
                  {"kelv_drv_memory_frame_create", 0, "setup pipeline failed\n"}};
    for (const auto& fault : faults) {
        // Each fault is tried twice: once with the channel released straight away, once with it
        // bound again and run first.
        for (const bool recovers : {false, true}) {
            {
                // This input dies at the end of the inner block, while the channel is still held.
                // After the failed rebind, the channel must therefore no longer depend on it.
                const Frame doomed(128, 64);
                const g2d_channel_param param = turnAndScale(doomed, out);
                ASSERT_EQ(request(0, &param), 0);
                sim::failCall(fault.call, 1, fault.skip);
                EXPECT_FAILS(resetInput(0, large), fault.message);
            }
            // The channel refuses to run rather than falling back on the frames it had before.
            EXPECT_FAILS(process(0), "[soc_g2d] framebuffer not bound\n");
            if (recovers) {
                // A second failure, caused by the odd width of 15, must not prevent the good
                // bindings that follow.
                EXPECT_FAILS(resetOutput(0, Frame(15, 32)), "[soc_g2d] bind dst framebuffer failed\n");
                EXPECT_EQ(resetOutput(0, out), 0);
                EXPECT_EQ(resetInput(0, large), 0);
                EXPECT_EQ(process(0), 0);
                EXPECT_EQ(out.grids(), turned(small.grids(), 1));
            }
            EXPECT_EQ(release(0), 0);
        }
    }
}

TEST_P(G2d, EachFailureOfTheDriverIsUndone) {
    const Frame in(64, 32), out(16, 32);
    const g2d_channel_param param = turnAndScale(in, out);
    // `calls` is how often one request makes the call. Input, temporary and output make three
    // frames: six plane addresses are turned into descriptors, each frame gets one framebuffer,
    // and the imports depend on the layout.
    const struct {
        const char* call;
        int calls;
        const char* message;
    } faults[] = {
        {"G2D_CREATE_ROTATOR", 1, "failed to create rot handle\n"},
        {"G2D_CREATE_SCALER", 1, "failed to create scl handle\n"},
        {"kelv_drv_memory_virt2dmafd", 6, "kelv_drv_memory_virt_to_dma_fd failed, ret 0\n"},
        {"DRM_IOCTL_PRIME_FD_TO_HANDLE", 3 * int(buffersPerFrame()), "drmPrimeFDToHandle failed, ret -1\n"},
        {"DRM_IOCTL_MODE_ADDFB2", 3, "failed to add fb2\n"}};
    for (const auto& fault : faults) {
        // Each of the calls fails in turn, so the request is broken off at every point where this
        // call occurs. What it had set up must be gone before the next try, hence the ASSERT.
        for (int skip = 0; skip < fault.calls; ++skip) {
            sim::failCall(fault.call, 1, skip);
            EXPECT_FAILS(request(0, &param), fault.message);
            ASSERT_EQ(acceleratorUse(), AcceleratorUse{.openFiles = 1});
        }
    }

    // Stays null through the three failures below: a call that fails hands no frame to the caller.
    kelv_frame* made = nullptr;
    sim::failCall("G2D_ROTATE");
    EXPECT_FAILS(kelv_drv_g2d_copy(in, &made, nullptr), "[kelv_drv_g2d] exec soc context failed\n");
    sim::failCall("G2D_SCALE");
    EXPECT_FAILS(kelv_drv_g2d_scal(in, &made, 16, 16), "[soc_g2d] scl step failed\n");
    EXPECT_FAILS(kelv_drv_g2d_scal(in, &made, 0, 16), "");
    EXPECT_EQ(made, nullptr);
}

TEST_P(G2d, RefusesBadFramesAndRegions) {
    const Frame in(64, 48), out(32, 32);
    // 48 + 32 is 80, beyond the width of 64. The offset -16 wraps to 4294967280, which is still a
    // multiple of 16, and adding 32 in 32 bits wraps to 16, so a check on that sum alone would
    // accept it.
    const std::pair<g2d_roi, const char*> regions[] = {
        {roi(8, 0, 32, 32), "crop roi x(8) or y(0) must be 16 aligned\n"},
        {roi(0, 0, 100, 100), "crop roi w(100) or h(100) must be 16 aligned\n"},
        {roi(48, 0, 32, 32), "roi w, h must be less than frame w, h\n"},
        {roi(-16, 0, 32, 32), "roi w, h must be less than frame w, h\n"},
        {roi(0, -16, 32, 32), "roi w, h must be less than frame w, h\n"},
        {roi(0, 0, 16384, 16384), "roi w, h must be less than frame w, h\n"},
    };
    kelv_frame* made = nullptr;
    for (const auto& region : regions) {
        EXPECT_FAILS(kelv_drv_g2d_crop(in, &made, &region.first), region.second);
        EXPECT_FAILS(kelv_drv_g2d_copy(in, &made, &region.first), region.second);
    }
    const Frame planar(noiseImage(16, 16, KELV_IMAGE_I420));
    EXPECT_FAILS(kelv_drv_g2d_rota(planar, &made, 0), "pixfmt 11 not supported\n");
    EXPECT_FAILS(kelv_drv_g2d_scal(in, &made, 33, 32), "oframe size(33x32) must be at least 2 aligned\n");
    EXPECT_EQ(framesMade, 0);  // no frame was made only to be refused
    EXPECT_FAILS(kelv_drv_g2d_scal_to(in, Frame(721, 480)),
                 "oframe size(721x480) must be at least 2 aligned\n");
    EXPECT_FAILS(kelv_drv_g2d_scal_to(Frame(4, 3), out), "iframe size(4x3) must be at least 2 aligned\n");
    EXPECT_FAILS(kelv_drv_g2d_scal_to(Frame(noiseImage(4, 4, KELV_IMAGE_I420)), out),
                 "pixfmt 11 not supported\n");
    // A quarter turn of 64x48 needs an output of 48x64, and this call does not scale to make up
    // the difference.
    EXPECT_FAILS(kelv_drv_g2d_rota_to(in, out, 0), "[hal_g2d] failed to rot\n");
    // Cropping needs a region, whereas a copy takes null to mean the whole frame.
    EXPECT_FAILS(kelv_drv_g2d_crop_to(in, out, nullptr), "");
    EXPECT_FAILS(kelv_drv_g2d_flip(nullptr, &made, 0), "");
    EXPECT_FAILS(kelv_drv_g2d_copy_to(in, nullptr, nullptr), "[kelv_drv_g2d] invalid param\n");
}

TEST_P(G2d, RefusesBadChannelsAndRequests) {
    g2d_channel_param param{};
    EXPECT_FAILS(request(0, nullptr), "[kelv_drv_g2d] invalid param\n");
    EXPECT_FAILS(request(0, &param), "no operation requested\n");
    // The turn mode is out of range too, but turning is off, so only the flip is reported. Once
    // flipping is off, its bad mode no longer matters, and the request further down succeeds with
    // it.
    param.flip_en = true, param.flip_mode = 2, param.rota_mode = 3;
    EXPECT_FAILS(request(0, &param), "flip mode not supported\n");
    param.flip_en = false, param.rota_en = true;
    EXPECT_FAILS(request(0, &param), "rota mode not supported\n");
    param.rota_mode = 0;
    EXPECT_FAILS(request(4, &param), "request channel failed\n");
    ASSERT_EQ(request(0, &param), 0);
    EXPECT_FAILS(request(0, &param), "request channel failed\n");
    EXPECT_FAILS(resetInput(0, nullptr), "[soc_g2d] invalid param\n");
    EXPECT_EQ(release(0), 0);
    EXPECT_FAILS(process(0), "get channel ctx failed\n");
    EXPECT_FAILS(release(0), "get channel ctx failed\n");
}

TEST_P(G2d, StartsOnceAndOnlyOnASuitableDevice) {
    EXPECT_FAILS(kelv_drv_g2d_init(&init), "[kelv_drv_g2d] g2d handle already exists\n");
    ASSERT_EQ(kelv_drv_g2d_deinit(), 0);
    EXPECT_FAILS(kelv_drv_g2d_deinit(), "g2d handle not exists\n");
    EXPECT_FAILS(process(0), "g2d handle not exists\n");
    EXPECT_FAILS(kelv_drv_g2d_scal_to(Frame(2, 2), Frame(2, 2)), "");

    // The last two paths fail alike: one names no usable device, the other opens as a file but is
    // not a graphics device.
    const std::pair<init_param, const char*> starts[] = {
        {{nullptr, 1, create, destroy, this}, "invalid devpath\n"},
        {{init.devpath, 1, create, nullptr, this}, "invalid frame_create or frame_destroy\n"},
        {{"/dev/dri/card9", 1, create, destroy, this}, "failed to open g2d device\n"},
        {{"/dev/null", 1, create, destroy, this}, "failed to open g2d device\n"},
    };
    for (const auto& start : starts) EXPECT_FAILS(kelv_drv_g2d_init(&start.first), start.second);
    // Each of these calls is needed for starting, and a failure in one must leave nothing open.
    for (const char* call : {"kelv_channel_manager_create", "DRM_IOCTL_DROP_MASTER", "DRM_IOCTL_GET_CAP"}) {
        sim::failCall(call);
        EXPECT_FAILS(kelv_drv_g2d_init(&init), " failed\n");
        EXPECT_EQ(acceleratorUse(), AcceleratorUse{});
    }
    const int announcements = sim::callCount("G2D_NON_MASTER");
    // Failure of this call is tolerated. The successful start also leaves the driver running, as
    // the destructor expects.
    sim::failCall("G2D_NON_MASTER");
    EXPECT_EQ(kelv_drv_g2d_init(&init), 0);
    EXPECT_EQ(sim::callCount("G2D_NON_MASTER"), announcements + 1);
}

TEST_P(G2d, StoppingWithAChannelHeldKeepsTheDeviceOpen) {
    // Runs in the child process of the death test, so the driver of this process is untouched. The
    // code is 0 only if stopping succeeds with the channel held and starting again is then
    // refused. `_exit` skips the destructors, whose checks would not hold here.
    const auto stopAndStart = [&] {
        const Frame frame(2, 2);
        const g2d_channel_param param = turnAndScale(frame, frame);
        _exit(request(0, &param) == 0 && kelv_drv_g2d_deinit() == 0 && kelv_drv_g2d_init(&init) == -1 ? 0
                                                                                                      : 1);
    };
    EXPECT_EXIT(stopAndStart(), testing::ExitedWithCode(0), "fb_head is not empty.*init soc g2d failed");
}

TEST_P(G2d, ThreadsShareFramesChannelsAndTheScaler) {
    const Frame small(32, 16), sharedOut(16, 32);
    const Frame large(enlarged(small.grids(), 2)), sharedIn(enlarged(small.grids(), 4));
    const g2d_channel_param param = turnAndScale(sharedIn, sharedOut);
    ASSERT_EQ(request(0, &param), 0);
    // `sharedIn` and `small` give the same picture once turned and scaled, so the output is right
    // whichever thread bound the input last. Alternating them switches the channel between needing
    // a temporary frame and not, while the one-shot scaling competes for the scaler.
    const auto work = [&] {
        const Frame out(32, 16);
        for (int round = 0; round < 200; ++round) {
            ASSERT_EQ(kelv_drv_g2d_scal_to(large, out), 0);
            ASSERT_EQ(out.grids(), small.grids());
            ASSERT_EQ(resetInput(0, round % 2 ? sharedIn : small), 0);
            ASSERT_EQ(process(0), 0);
        }
    };
    { const std::jthread threads[] = {std::jthread(work), std::jthread(work), std::jthread(work)}; }
    // The threads were joined at the end of the block above, so nothing writes to the output any
    // more.
    EXPECT_EQ(sharedOut.grids(), turned(small.grids(), 1));
    EXPECT_EQ(release(0), 0);
}

// Runs each test once per layout and puts the layout's name in the test name, so that a failure
// tells which one broke.
INSTANTIATE_TEST_SUITE_P(Layouts, G2d,
                         testing::Values(sim::FrameLayout::bufferPerPlane, sim::FrameLayout::oneBuffer),
                         [](const auto& layout) {
                             return layout.param == sim::FrameLayout::oneBuffer ? "OneBuffer"
                                                                                : "BufferPerPlane";
                         });

}  // namespace
}  // namespace kelv::test
