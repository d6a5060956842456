#include "modules/face/photo.h"

#include <kelv/common.h>
#include <kelv/lombo_jpeg.h>
#include <kelv/owners.h>

#include <algorithm>
#include <cstring>

#include "modules/common/log.h"
#include "modules/face/config.h"
#include "modules/face/features.h"
#include "modules/face/yuv_flip.h"

namespace kelv::face {
namespace {

constexpr int kPlanes = 2;

// The memory library is told whether a buffer goes after use, or because its image could not be finished.
enum FreeFlag { kAfterUse = 0, kUndo = 1 };

void freeDecodedPlanes(jpeg_fast_output* output) {
    for (int plane = 0; plane < kPlanes; ++plane) {
        if (output->virt[plane]) kelv_drv_memory_free(output->virt[plane], kAfterUse);
    }
}

template <FreeFlag Flag>
void freeImage(drv_image* image) {
    for (int plane = 0; plane < kPlanes; ++plane) {
        if (image->mplane.virt[plane]) {
            kelv_drv_memory_free(image->mplane.virt[plane], Flag);
        } else if (Flag == kAfterUse) {
            std::printf("image plane %d is NULL\n", plane);
        }
    }
    kelv_free(image);
}

using Decoder = Owned<jpeg_fast_decoder, jpeg_fast_dec_deinit>;
using DecodedPlanes = Owned<jpeg_fast_output, freeDecodedPlanes>;
using UnfinishedImage = Owned<drv_image, freeImage<kUndo>>;
using PhotoImage = Owned<drv_image, freeImage<kAfterUse>>;

bool copyPlane(drv_mplane& planes, const jpeg_fast_output& output, int plane) {
    const uint32_t size = planes.size[plane] = output.size[plane];
    uint8_t* const buffer = planes.virt[plane] = static_cast<uint8_t*>(kelv_drv_memory_malloc(size, 0));
    if (!buffer) return false;
    std::printf("malloc buf[%d] success\n", plane);

    planes.phys[plane] = kelv_drv_memory_virt_to_phys(buffer);
    if (!planes.phys[plane]) {
        std::puts("mem to phy failed");
        return false;
    }
    std::memcpy(buffer, output.virt[plane], size);
    kelv_drv_memory_flush_virt(buffer);
    return true;
}

PhotoImage jpeg_output2image(const jpeg_fast_output& output) {
    UnfinishedImage image(static_cast<drv_image*>(kelv_malloc(sizeof(drv_image))));
    if (!image) {
        std::printf("malloc (%zu) failed\n", sizeof(drv_image));
        return nullptr;
    }
    *image = {};
    image->type = 1;
    image->width = output.width;
    image->height = output.height;
    image->mplane.count = kPlanes;
    for (int plane = 0; plane < kPlanes; ++plane) {
        if (!copyPlane(image->mplane, output, plane)) return nullptr;
    }
    return PhotoImage(image.release());
}

int mirror(const jpeg_fast_output& output) {
    yuv_image image{.format = JPEG_FAST_FORMAT_NV12,
                    .width = static_cast<int32_t>(output.width),
                    .height = static_cast<int32_t>(output.height),
                    .luma = output.virt[0],
                    .chroma = output.virt[1],
                    .thirdPlane = output.virt[2],
                    .size = {output.size[0], output.size[1], output.size[2]}};
    return yuv_flip(&image);
}

int failure(Code code, const char* line) {
    std::puts(line);
    return code;
}

}  // namespace

int registerFaceByPicFile(const char* userId, const char* path) {
    std::puts("根据照片注册人脸");
    if (kelv_fileops_exist(path) < 0) {
        std::printf("invalid file path %s\n", path);
        return kInvalidArgument;
    }
    const Decoder decoder(jpeg_fast_dec_init());
    if (!decoder) return failure(kNoDecoder, "lombo hal jpeg decode init failed");

    std::puts("jpeg -> yuv");
    const jpeg_fast_input input{path, JPEG_FAST_FORMAT_NV12, JPEG_FAST_MODE_FILE,
                                static_cast<uint32_t>(config.rgbDetectWidth),
                                static_cast<uint32_t>(config.rgbDetectHeight)};
    jpeg_fast_output output{};
    if (jpeg_fast_dec_begin(&input, &output, decoder.get()) < 0)
        return failure(kDecodingFailed, "lombo hal jpeg decode to yuv failed");
    const DecodedPlanes planes(&output);

    std::puts("yuv flip");
    if (mirror(output) < 0) return failure(kFlipFailed, "lombo hal yuv flip failed");
    kelv_drv_memory_flush_virt(output.virt[0]);

    std::puts("jpeg_output2image");
    const PhotoImage image = jpeg_output2image(output);
    if (!image) return failure(kNoImage, "reset lombo image to yuv failed");

    std::puts("kelv_drv_face_get_recognition_info_by_image");
    const auto list = std::make_unique<FaceResultList>();
    if (kelv_drv_face_get_recognition_info_by_image(image.get(), list.get()) < 0)
        return failure(kRecognitionFailed, "utest face recognition failed");
    if (list->count != 1) {
        kelv_log(info, "人脸注册失败, 人脸数量不唯一, 当前人脸数量: %d\n", list->count);
        return kNotOneFace;
    }
    return std::min(enrol(userId, list->faces[0].picture.feature), 0);
}

}  // namespace kelv::face
