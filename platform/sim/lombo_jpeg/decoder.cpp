// The hardware JPEG decoder, through libjpeg. It always gives the picture's own size.

#include "platform/sim/lombo_jpeg/decoder.h"

#include <kelv/lombo_jpeg.h>
#include <kelv/owners.h>

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <span>
#include <vector>

#include "platform/sim/core/faults.h"
#include "platform/sim/memory/buffers.h"

using namespace kelv::sim;

namespace {

constexpr uint32_t kLongestSide = 8192;

std::atomic<int> decoderCount;
std::optional<uint32_t> reportedSizes[2];

std::vector<uint8_t> readFile(const char* path) {
    std::vector<uint8_t> bytes;
    const kelv::File file(path ? std::fopen(path, "rb") : nullptr);
    if (!file) return bytes;
    uint8_t block[4096];
    while (const size_t count = std::fread(block, 1, sizeof block, file.get()))
        bytes.insert(bytes.end(), block, block + count);
    return bytes;
}

void addPlane(jpeg_fast_output& output, int plane, uint32_t size) {
    output.size[plane] = reportedSizes[plane].value_or(size);
    const uint32_t allocated = std::max(size, output.size[plane]);
    output.virt[plane] = allocateBuffer(allocated);
    output.phys[plane] = physicalAddress(output.virt[plane]);
    if (output.virt[plane]) std::fill_n(output.virt[plane], allocated, 128);
}

}  // namespace

struct jpeg_fast_decoder {
    jpeg_fast_decoder() {
        info.err = jpeg_std_error(&errors);
        info.client_data = this;
        errors.error_exit = [](j_common_ptr common) {
            std::longjmp(static_cast<jpeg_fast_decoder*>(common->client_data)->onError, 1);
        };
        errors.output_message = [](j_common_ptr) {};
        jpeg_create_decompress(&info);
        ++decoderCount;
    }

    ~jpeg_fast_decoder() {
        jpeg_destroy_decompress(&info);
        --decoderCount;
    }

    int readSize(std::span<const uint8_t> jpeg, uint32_t* width, uint32_t* height) {
        if (!readHeader(jpeg)) return -1;
        *width = info.image_width;
        *height = info.image_height;
        return std::max(*width, *height) <= kLongestSide ? 0 : -1;
    }

    int decode(std::span<const uint8_t> jpeg, jpeg_fast_output* output) {
        jpeg_fast_output made{};
        if (readSize(jpeg, &made.width, &made.height) < 0) return -1;
        addPlane(made, 0, made.width * made.height);
        addPlane(made, 1, made.width * made.height / 2);
        if (made.virt[0] && made.virt[1] && readPlanes(made)) {
            *output = made;
            return 0;
        }
        for (const uint8_t* plane : made.virt) freeBuffer(plane);
        return -1;
    }

private:
    bool readHeader(const std::span<const uint8_t>& jpeg) {
        if (setjmp(onError)) return false;
        jpeg_abort_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    }

    bool readPlanes(const jpeg_fast_output& output) {
        if (setjmp(onError)) return false;
        if (info.jpeg_color_space != JCS_GRAYSCALE) info.out_color_space = JCS_YCbCr;
        jpeg_start_decompress(&info);
        uint8_t row[3 * kLongestSide];
        uint8_t* rows[] = {row};
        const uint32_t step = info.output_components;
        for (uint32_t y = 0; y < output.height; ++y) {
            jpeg_read_scanlines(&info, rows, 1);
            for (uint32_t x = 0; x < output.width; ++x) output.virt[0][y * output.width + x] = row[step * x];
            if (step != 3 || y % 2 == 0) continue;
            for (uint32_t x = 0; x + 1 < output.width; x += 2)
                std::copy_n(row + 3 * x + 1, 2, output.virt[1] + y / 2 * output.width + x);
        }
        return errors.num_warnings == 0;
    }

    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf onError;
};

void kelv::sim::setDecoderPlaneSize(int plane, std::optional<uint32_t> size) { reportedSizes[plane] = size; }
int kelv::sim::openDecoderCount() { return decoderCount; }

jpeg_fast_decoder* jpeg_fast_dec_init() { return fails(__func__) ? nullptr : new jpeg_fast_decoder; }

void jpeg_fast_dec_deinit(jpeg_fast_decoder* decoder) { delete decoder; }

int jpeg_fast_read_file_header(jpeg_fast_decoder* decoder, const char* path, uint32_t* width,
                               uint32_t* height) {
    return fails(__func__) ? -1 : decoder->readSize(readFile(path), width, height);
}

int jpeg_fast_read_header(jpeg_fast_decoder* decoder, const uint8_t* data, uint32_t length, uint32_t* width,
                          uint32_t* height) {
    return fails(__func__) ? -1 : decoder->readSize({data, length}, width, height);
}

int jpeg_fast_dec_begin(const jpeg_fast_input* input, jpeg_fast_output* output, jpeg_fast_decoder* decoder) {
    if (fails(__func__) || input->format != JPEG_FAST_FORMAT_NV12 || input->mode != JPEG_FAST_MODE_FILE)
        return -1;
    return decoder->decode(readFile(input->path), output);
}

int jpeg_fast_dec_data(const uint8_t* data, uint32_t length, uint32_t, uint32_t, int,
                       jpeg_fast_output* output, jpeg_fast_decoder* decoder) {
    return fails(__func__) ? -1 : decoder->decode({data, length}, output);
}
