#include "modules/barcode/scanner.h"

#include <kelv/decoder.h>
#include <kelv/m_capturer.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "modules/barcode/events.h"

namespace kelv::barcode {
namespace {

using Capturer = Owned<kelv_capturer, kelv_m_capturer_deinit>;
using Decoder = Owned<kelv_decoder, kelv_m_decoder_deinit>;
using DecoderImage = Owned<kelv_decoder_image, kelv_decoder_image_destory>;

kelv_capturer_config CAPTURER_CONFIG{"/dev/video11", {0, 0, 1, 0}, KELV_CAPTURER_GREY, 0, {3, 3, 0, 0}, {}};
kelv_isp_config ISP_CONFIG{{0, 2, 100, 90, 32, 400, 1700, 32, 256}};
kelv_decoder_config DECODER_CONFIG{{1, 0xFBFF, 0, 200, 150, 300, 0, 3, 0, 1}};

constexpr uint32_t kKnownSensorTypes = 8;

std::mutex g_init_mutex;
std::atomic<bool> g_is_inited;
Immortal<Capturer> g_capturer_handle;

// Held for the length of a scan. Never while the capturer stops, since that waits for the frame callback.
std::mutex g_scan_mutex;
Immortal<Decoder> g_decoder_handle;

void replaceDecoder(Decoder decoder) {
    const std::scoped_lock lock(g_scan_mutex);
    g_decoder_handle->swap(decoder);
}

int decoderCapturerImage(const char*, const kelv_capturer_frame* frame, void*) {
    if (!g_is_inited || !frame) return 0;
    const std::scoped_lock lock(g_scan_mutex);
    if (!*g_decoder_handle) return 0;
    const DecoderImage image(
        kelv_decoder_image_create(frame->data, frame->width, frame->pixel_bytes, frame->height));
    if (image) kelv_m_decoder_scan_image(g_decoder_handle->get(), image.get());
    return 0;
}

int decoder_special_handle_cb(const kelv_symbol*, void*) { return -1; }

int appOutputDecoderCallback(const char*, const kelv_symbol* symbol) {
    const char* data = g_is_inited && symbol ? kelv_symbol_get_data(symbol) : nullptr;
    if (!data) return -1;

    Event event(new (std::nothrow) BarcodeEvent{});
    if (!event) {
        std::puts("[DEBUG] alloc BarcodeEvent failed");
        return -1;
    }
    event->data.reset(strdup(data));
    if (!event->data) {
        std::puts("[DEBUG] strdup barcode data failed");
        return -1;
    }
    event->type = kelv_symbol_get_type(symbol);
    event->quality = kelv_symbol_get_quality(symbol);
    event->timestamp = kelv_symbol_get_timestamp(symbol);
    return enqueue_barcode_event(std::move(event)) ? 0 : -1;
}

}  // namespace

const char* startScanner() {
    const std::scoped_lock lock(g_init_mutex);
    if (g_is_inited) return nullptr;

    Capturer capturer(kelv_m_capturer_init(&CAPTURER_CONFIG, 1, &ISP_CONFIG));
    if (!capturer) return "Failed to initialize capturer";
    kelv_capturer_info info{};
    if (kelv_m_capturer_get_info(capturer.get(), &info) < 0) return "Failed to get capturer info";
    if (info.type == 0) return "Invalid sensor type: type is 0";
    if (info.type >= kKnownSensorTypes) std::printf("[DEBUG] info.type: %d\n", static_cast<int>(info.type));

    Decoder decoder(kelv_m_decoder_init("decoder v4", &DECODER_CONFIG, 800, 1, 600, 0, 10));
    if (!decoder) return "Failed to initialize decoder";
    if (kelv_m_capturer_cb_register(capturer.get(), "capturerImage", decoderCapturerImage, nullptr) < 0)
        return "Failed to register capturer callback";
    if (kelv_m_decoder_register_special_callback(decoder.get(), decoder_special_handle_cb, nullptr) < 0)
        return "Failed to register special decoder callback";
    if (kelv_m_decoder_cb_register(decoder.get(), "decoderImage", appOutputDecoderCallback, nullptr, 0) < 0)
        return "Failed to register decoder callback";

    *g_capturer_handle = std::move(capturer);
    replaceDecoder(std::move(decoder));
    g_is_inited = true;
    std::puts("[DEBUG] Barcode scanner initialized successfully");
    return nullptr;
}

bool stopScanner() {
    const std::scoped_lock lock(g_init_mutex);
    if (!g_is_inited.exchange(false)) return false;
    replaceDecoder(nullptr);
    g_capturer_handle->reset();
    return true;
}

}  // namespace kelv::barcode
