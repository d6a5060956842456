#include "lvgl/ui/image/sources.h"

#include <kelv/owners.h>

#include <unordered_set>

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/basic/runtime.h"
#include "lvgl/ui/basic/strips.h"
#include "lvgl/ui/image/picture.h"

KELV_INTERCEPTS(lv_img_decoder_get_info);
KELV_INTERCEPTS(lv_draw_img);

namespace kelv::ui {
namespace {

Immortal<std::unordered_set<const void*>> tiledSources;

// The file drawn last, so that its tiles share one decoding. It is forgotten when LVGL returns: the next
// redraw shows what the file holds then, and no picture occupies memory in between.
struct LastPicture {
    std::string path;
    std::optional<Picture> picture;
};

Immortal<std::optional<LastPicture>> last;

const std::optional<Picture>& pictureAt(const char* path) {
    if (!*last) whenIdle([] { last->reset(); });
    if (!*last || (*last)->path != path) last->emplace(path).picture = readPicture(path);
    return (*last)->picture;
}

void draw(lv_draw_ctx_t* context, const lv_draw_img_dsc_t* style, const lv_area_t* area, const void* image) {
    drawInStrips(context, [&] { __real_lv_draw_img(context, style, area, image); });
}

// Without a size, pixels that happen to begin like a PNG file are not taken for one. A layer's is not even
// set.
void drawPixels(lv_draw_ctx_t* context, const lv_draw_img_dsc_t* style, const lv_area_t* area,
                lv_img_dsc_t image) {
    image.data_size = 0;
    draw(context, style, area, &image);
}

// The part of the clip area that a picture placed in `area` can touch.
std::optional<lv_area_t> visiblePart(const lv_draw_ctx_t& context, const lv_draw_img_dsc_t& style,
                                     const lv_area_t& area) {
    lv_area_t covered;
    _lv_img_buf_get_transformed_area(&covered, lv_area_get_width(&area), lv_area_get_height(&area),
                                     style.angle, style.zoom, &style.pivot);
    lv_area_move(&covered, area.x1, area.y1);
    if (!_lv_area_intersect(&covered, &covered, context.clip_area)) return std::nullopt;
    return covered;
}

// LVGL takes an area's size for the picture's, so the picture gets an area of its own, cut to the one wanted.
void drawFile(lv_draw_ctx_t* context, const lv_draw_img_dsc_t* style, const lv_area_t* wanted,
              const char* path) {
    const auto visible = visiblePart(*context, *style, *wanted);
    if (!visible || style->opa <= LV_OPA_MIN) return;
    const auto& picture = pictureAt(path);
    if (!picture) return draw(context, style, wanted, nullptr);  // LVGL's "No data"

    lv_img_dsc_t image{.header = picture->header, .data_size = 0, .data = picture->data.data()};
    image.header.always_zero = 0;
    lv_area_t area = *wanted;
    lv_area_set_width(&area, image.header.w);
    lv_area_set_height(&area, image.header.h);

    const lv_area_t* outerClip = std::exchange(context->clip_area, &*visible);
    drawPixels(context, style, &area, image);
    context->clip_area = outerClip;
}

}  // namespace

TiledSource::TiledSource(const char* path) : path_(path) { tiledSources->insert(c_str()); }

TiledSource::~TiledSource() { tiledSources->erase(c_str()); }

}  // namespace kelv::ui

using namespace kelv::ui;

lv_res_t __wrap_lv_img_decoder_get_info(const void* source, lv_img_header_t* header) {
    if (lv_img_src_get_type(source) != LV_IMG_SRC_FILE) return __real_lv_img_decoder_get_info(source, header);
    if (*last) last->emplace();  // whoever asks may have just written the file
    const auto found = readPictureHeader(static_cast<const char*>(source));
    *header = found.value_or(lv_img_header_t{});
    if (!found && tiledSources->contains(source)) header->w = 1;
    return found ? LV_RES_OK : LV_RES_INV;
}

void __wrap_lv_draw_img(lv_draw_ctx_t* context, const lv_draw_img_dsc_t* style, const lv_area_t* area,
                        const void* source) {
    const lv_img_src_t type = lv_img_src_get_type(source);
    if (type == LV_IMG_SRC_FILE) return drawFile(context, style, area, static_cast<const char*>(source));
    // A symbol is a text, and the decoder would read its pixels from a file that it has not opened.
    if (type == LV_IMG_SRC_SYMBOL) return;
    if (type != LV_IMG_SRC_VARIABLE) return draw(context, style, area, source);
    drawPixels(context, style, area, *static_cast<const lv_img_dsc_t*>(source));
}
