/*
 * Creates and destroys image records, fills their planes, and describes each plane as a rectangle
 * of samples. An image is made from a driver frame and is destroyed by going back to that frame,
 * so the two share one lifetime. createImage builds on image_process_image_create and then sets
 * the sizes that planeOf and hasPlanes reckon with: rows follow each other without padding.
 */
#include "imaging/image/image.h"

#include <linux/videodev2.h>

#include <cstring>

namespace kelv::imaging {
namespace {

// Leaves *pixfmt untouched when the format is refused.
bool frame_pixfmt_from_v4l2_pixfmt(uint32_t v4l2_pixfmt, kelv_frame_pixfmt* pixfmt) {
    if (v4l2_pixfmt != V4L2_PIX_FMT_NV12M && v4l2_pixfmt != V4L2_PIX_FMT_YUV420)
        return FAIL("v4l2 pixfmt not support to kelv_frame_pixfmt!\n");
    *pixfmt = v4l2_pixfmt == V4L2_PIX_FMT_NV12M ? KELV_FRAME_PIXFMT_NV12 : KELV_FRAME_PIXFMT_I420;
    return true;
}

}  // namespace

// Checks neither the index nor the size; the casts to int rely on a size that isUsableSize
// accepts. For 5 x 3 pixels, NV12 chroma is 2 x 1 pairs with a stride of 5, and each I420 chroma
// plane is 2 x 1 bytes with a stride of 2.
Plane planeOf(const drv_image& image, uint32_t type, int index) {
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    uint8_t* const data = image.mplane.virt[index];
    if (index == 0) return {data, width, width, height, 1, 1};
    if (type == KELV_IMAGE_NV12) return {data, width, width / 2, height / 2, 2, 2};
    return {data, width / 2, width / 2, height / 2, 1, 2};
}

bool hasPlanes(const drv_image& image, uint32_t type) {
    if (!isUsableSize(image.width, image.height)) return false;
    for (int index = 0; index < planeCount(type); ++index) {
        const Plane plane = planeOf(image, type, index);
        // For 640 x 480 in NV12 this asks for 307200 bytes of luma and 640 * 240 = 153600 of
        // chroma. An empty chroma plane needs 0 bytes, but its pointer must still be set.
        const uint32_t needed = plane.empty() ? 0 : plane.stride * plane.height;
        const uint32_t stated = image.mplane.size[index];
        if (!plane.data || (stated && stated < needed)) return false;
    }
    return true;
}

drv_image* image_process_image_create(uint32_t width, uint32_t height, uint32_t v4l2_pixfmt) {
    if (!isUsableSize(width, height) || !v4l2_pixfmt) return FAIL("param err\n");
    kelv_frame_pixfmt pixfmt = 0;
    if (!frame_pixfmt_from_v4l2_pixfmt(v4l2_pixfmt, &pixfmt))
        return FAIL("kelv_frame_pixfmt_from_v4l2_pixfmt failed\n");

    kelv_frame* frame = kelv_drv_memory_frame_create(width, height, pixfmt, 1, 4096, 1);
    if (!frame) return FAIL("kelv_drv_memory_frame_create failed\n");
    // From here on the frame is reached through the image, and image_process_image_destroy
    // releases both.
    if (drv_image* image = kelv_drv_capturer_frame_2_drv_image(frame)) return image;
    kelv_drv_memory_frame_destroy(frame);
    return FAIL("kelv_drv_capturer_image_create failed\n");
}

void image_process_image_destroy(drv_image* image) {
    if (!image) {
        kelv_log(error, "image_process_image_destroy param err\n");
    } else if (kelv_frame* frame = kelv_drv_capturer_drv_image_2_frame(image)) {
        kelv_drv_memory_frame_destroy(frame);
    } else {
        kelv_log(error, "kelv_drv_capturer_drv_image_2_frame failed\n");
    }
}

// Copies to the start of the plane. A shorter length is accepted and leaves the rest of the plane,
// and its stated size, as they were.
int image_process_mplane_set_data(drv_mplane* mplane, int index, const uint8_t* data, uint32_t length) {
    if (!mplane || !data || !length) return FAIL("image_process_mplane_set_data param err\n");
    if (index < 0 || index >= mplane->count) return FAIL("kelv_drv_image_mplane_set_data index err\n");
    if (length > mplane->size[index]) return FAIL("kelv_drv_image_mplane_set_data datalen err\n");
    std::memcpy(mplane->virt[index], data, length);
    return 0;
}

Image createImage(const char* caller, uint32_t type, uint32_t width, uint32_t height) {
    const bool nv12 = type == KELV_IMAGE_NV12;
    // Types other than NV12 are laid out as I420, in line with planeCount.
    Image image(image_process_image_create(width, height, nv12 ? V4L2_PIX_FMT_NV12M : V4L2_PIX_FMT_YUV420));
    if (!image) return FAIL_IN(caller, "image_process_image_create failed\n");

    image->width = width;
    image->height = height;
    drv_mplane& planes = image->mplane;
    planes.size[0] = width * height;
    for (int index = 1; index < planeCount(type); ++index) {
        // An odd size leaves chroma bytes that no operation writes. They must not show an earlier picture.
        if (width % 2 || height % 2) std::memset(planes.virt[index], kNeutralChroma, planes.size[index]);
        // Set only after the fill above, which needs the size the record came with. For 5 x 3 in
        // I420 this gives 15 / 4 = 3 bytes, of which planeOf uses 2.
        planes.size[index] = width * height / (nv12 ? 2 : 4);
    }
    return image;
}

}  // namespace kelv::imaging
