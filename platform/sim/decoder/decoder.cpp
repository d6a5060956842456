// The barcode decoder, through ZXing. A symbol's type is ZXing's number for its format.

#include "platform/sim/decoder/decoder.h"

#include <kelv/decoder.h>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <span>

#include "platform/sim/core/faults.h"

using namespace kelv::sim;

// Only borrows the pixels: the caller must keep them in place until the image's last scan is over.
struct kelv_decoder_image {
    std::span<const uint8_t> pixels;
    int width;
    int height;
};

// An open decoder: the limits for its images, the two callbacks and a copy of the last picture, by
// which scan() sees that nothing has changed.
struct kelv_decoder {
    using Clock = std::chrono::steady_clock;

    int report(const kelv_symbol& symbol) const {
        // The special callback is asked first. A result of 0 or more means that it took the
        // symbol, and a negative one passes it on to the ordinary callback. With no callback to
        // take it the result is -1.
        if (special && special(&symbol, specialUser) >= 0) return 0;
        return callback ? callback(name.c_str(), &symbol) : -1;
    }

    // A code that is held still is reported once.
    void scan(const kelv_decoder_image& image) {
        // Each pixel counts: one changed byte makes the picture new, and its codes are reported
        // again.
        if (std::equal(image.pixels.begin(), image.pixels.end(), previous.begin(), previous.end())) return;
        previous.assign(image.pixels.begin(), image.pixels.end());

        // Lum is one byte of brightness for each pixel, which is why images with other pixel sizes
        // are refused when they are created.
        const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
        // ZXing 1.4 fails an assertion when it finds one linear code at two scales.
        const auto hints = ZXing::DecodeHints().setMaxNumberOfSymbols(maxSymbols).setTryDownscale(false);
        for (const ZXing::Result& result : ReadBarcodes(view, hints)) {
            // The timestamp is the milliseconds since this decoder was created, not a time of day.
            const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            report({std::string(result.bytes().begin(), result.bytes().end()),
                    static_cast<int>(result.format()), 100, static_cast<int>(age.count())});
        }
    }

    int maxWidth;
    int maxHeight;
    int maxSymbols;
    Clock::time_point start = Clock::now();
    std::string name{};
    kelv_symbol_callback callback = nullptr;
    kelv_special_callback special = nullptr;
    void* specialUser = nullptr;
    std::vector<uint8_t> previous{};
};

namespace {

// The decoder that reportSymbol uses. Init sets it and deinit clears it.
std::atomic<kelv_decoder*> newest;
std::atomic<int> scansUnderWay;

}  // namespace

std::optional<int> kelv::sim::reportSymbol(const kelv_symbol& symbol) {
    const kelv_decoder* decoder = newest;
    if (!decoder) return std::nullopt;
    // The async policy forces another thread, and get() waits for it, which keeps the captured
    // references valid. A callback that itself waits for the calling thread would therefore never
    // finish.
    return std::async(std::launch::async, [&] { return decoder->report(symbol); }).get();
}

kelv_decoder* kelv_m_decoder_init(const char*, kelv_decoder_config* config, int width, int pixel_bytes,
                                  int height, int, int max_symbols) {
    if (fails(__func__) || !config || pixel_bytes != 1) return nullptr;
    // Filled by position, so the three limits must stay the first members, in this order.
    return newest = new kelv_decoder{width, height, max_symbols};
}

void kelv_m_decoder_deinit(kelv_decoder* decoder) {
    // There is no result to fail with, but the call is still counted and delayed.
    fails(__func__);
    // Stops the process with a message, because a running scan would go on to use the deleted
    // decoder.
    if (scansUnderWay) {
        std::fprintf(stderr, "%s: a scan is under way\n", __func__);
        std::abort();
    }
    newest = nullptr;
    delete decoder;
}

int kelv_m_decoder_register_special_callback(kelv_decoder* decoder, kelv_special_callback callback,
                                             void* user) {
    if (fails(__func__)) return -1;
    decoder->special = callback;
    decoder->specialUser = user;
    return 0;
}

int kelv_m_decoder_cb_register(kelv_decoder* decoder, const char* name, kelv_symbol_callback callback, void*,
                               int) {
    if (fails(__func__)) return -1;
    decoder->name = name;
    decoder->callback = callback;
    return 0;
}

int kelv_m_decoder_scan_image(kelv_decoder* decoder, const kelv_decoder_image* image) {
    // Raised before fails(), which may sleep, so that a delayed scan already counts as under way.
    ++scansUnderWay;
    const bool refused =
        fails(__func__) || image->width > decoder->maxWidth || image->height > decoder->maxHeight;
    if (!refused) decoder->scan(*image);
    --scansUnderWay;
    // 0 says that the image was accepted, not that it held a code: symbols go only to the
    // callbacks.
    return refused ? -1 : 0;
}

kelv_decoder_image* kelv_decoder_image_create(const uint8_t* data, uint32_t width, uint32_t pixel_bytes,
                                              uint32_t height) {
    if (fails(__func__) || !data || pixel_bytes != 1) return nullptr;
    return new kelv_decoder_image{{data, width * height}, static_cast<int>(width), static_cast<int>(height)};
}

void kelv_decoder_image_destory(kelv_decoder_image* image) {
    fails(__func__);
    delete image;
}

const char* kelv_symbol_get_data(const kelv_symbol* symbol) {
    // The text belongs to the symbol and goes with it.
    return symbol->data ? symbol->data->c_str() : nullptr;
}
int kelv_symbol_get_type(const kelv_symbol* symbol) { return symbol->type; }
int kelv_symbol_get_quality(const kelv_symbol* symbol) { return symbol->quality; }
int kelv_symbol_get_timestamp(const kelv_symbol* symbol) { return symbol->timestamp; }
