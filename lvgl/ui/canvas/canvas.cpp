/*
 * Gives scripts a pixel buffer to draw on, blur, transform and read. setBuffer has to come first:
 * until then the image is 0 by 0, and the bounds checks turn most of the drawing away. The pixels
 * are reference-counted, because getImg hands out views of the same memory that may outlive both
 * the buffer's use and the canvas. Coordinates and sizes are checked here before LVGL writes to
 * the buffer.
 */
#include "lvgl/ui/basic/draw.h"
#include "lvgl/ui/shared/points.h"

namespace kelv::ui {
namespace {

using Canvas = Widget<NativeCanvasClassId>;

// Colour and alpha together, so it follows LVGL's colour depth: 4 bytes at 32 bits, 3 at 16.
constexpr int kPixelSize = LV_IMG_PX_SIZE_ALPHA_BYTE;

// This much already reaches across the largest canvas from any pixel, and the time grows with it.
constexpr uint16_t kMaxBlurRadius = 4095;

// Shared between a canvas and the views that scripts have of it, which may outlive it.
using Pixels = std::shared_ptr<uint8_t>;

struct CanvasData final : Attachment {
    Pixels buffer;
};

// On a canvas of 10 by 5, x may be 0 to 9 and y 0 to 4. Without a buffer both sizes are 0 and no
// pixel passes.
bool hasPixel(lv_obj_t* canvas, lv_coord_t x, lv_coord_t y) {
    const lv_img_header_t& header = lv_canvas_get_img(canvas)->header;
    return x >= 0 && x < header.w && y >= 0 && y < header.h;
}

// The first pixel exists only if both sides are at least 1.
bool hasBuffer(lv_obj_t* canvas) { return hasPixel(canvas, 0, 0); }

void setBuffer(lv_obj_t* canvas, int width, int height) {
    // A refused size or a failed allocation leaves the old buffer in use.
    if (!isImageSize(width, height)) return;
    // Zeroed memory makes every pixel transparent.
    const Pixels buffer(static_cast<uint8_t*>(std::calloc(width * height, kPixelSize)), std::free);
    if (!buffer) return;
    // getImg and setPalette take the length of the buffer from here; 10 by 5 at 4 bytes a pixel is
    // 200.
    lv_canvas_get_img(canvas)->data_size = width * height * kPixelSize;
    // Held to the end of the function, so that the old pixels are not freed before LVGL has the
    // new address.
    const Pixels old = std::exchange(attachmentOf<CanvasData>(canvas).buffer, buffer);
    lv_canvas_set_buffer(canvas, buffer.get(), width, height, LV_IMG_CF_TRUE_COLOR_ALPHA);
}

void setPx(lv_obj_t* canvas, lv_coord_t x, lv_coord_t y, uint32_t color) {
    if (!hasPixel(canvas, x, y)) return;
    // Setting the colour leaves the alpha alone, so a pixel of a fresh buffer would stay invisible
    // without this.
    lv_img_buf_set_px_alpha(lv_canvas_get_img(canvas), x, y, LV_OPA_COVER);
    lv_canvas_set_px_color(canvas, x, y, lv_color_hex(color));
}

void fillBg(lv_obj_t* canvas, uint32_t color, lv_opa_t opacity) {
    lv_canvas_fill_bg(canvas, lv_color_hex(color), opacity);
}

void setPxOpa(lv_obj_t* canvas, lv_coord_t x, lv_coord_t y, lv_opa_t opacity) {
    if (hasPixel(canvas, x, y)) lv_canvas_set_px_opa(canvas, x, y, opacity);
}

// A true-colour buffer has its first pixels where LVGL writes a palette.
void setPalette(lv_obj_t* canvas, uint8_t index, lv_color_t color) {
    if (index < lv_canvas_get_img(canvas)->data_size / kPixelSize)
        lv_canvas_set_palette(canvas, index, color);
}

std::optional<lv_color_t> getPx(lv_obj_t* canvas, lv_coord_t x, lv_coord_t y) {
    if (!hasPixel(canvas, x, y)) return std::nullopt;
    return lv_canvas_get_px(canvas, x, y);
}

// Not a SharedArrayBuffer: the host would look for its own reference count in front of the pixels.
Value newView(const Pixels& pixels, size_t size) {
    // Before the first setBuffer a script gets an empty array buffer.
    if (!pixels) return {mainCtx, JS_NewArrayBufferCopy(mainCtx, nullptr, 0)};
    // A view that was detached or transferred is released a second time, without its data.
    const auto release = [](JSRuntime*, void* share, void* data) {
        if (data) delete static_cast<Pixels*>(share);
    };
    // Each view owns a reference of its own, on the heap. If the view cannot be made, the
    // unique_ptr drops it; otherwise the view has taken it over and `release` deletes it.
    auto share = std::make_unique<Pixels>(pixels);
    Value view(mainCtx, JS_NewArrayBuffer(mainCtx, pixels.get(), size, release, share.get(), false));
    if (!view.isException()) std::ignore = share.release();
    return view;
}

// The data is not a copy: what a script writes into it changes the pixels of the canvas, as long
// as the canvas uses that buffer.
Value getImg(lv_obj_t* canvas) {
    const lv_img_dsc_t& image = *lv_canvas_get_img(canvas);
    Value data = newView(attachmentOf<CanvasData>(canvas).buffer, image.data_size);
    if (data.isException()) return data;
    Value result = Value::object(mainCtx);
    result
        .set("header", newFields({{"cf", int(image.header.cf)},
                                  {"always_zero", int(image.header.always_zero)},
                                  {"reserved", int(image.header.reserved)},
                                  {"w", int(image.header.w)},
                                  {"h", int(image.header.h)}}))
        .set("data_size", image.data_size)
        .set("data", data);
    return result;
}

// LVGL reads the source in the canvas's own format, whatever its header says.
void transform(lv_obj_t* canvas, Object image, int16_t angle, uint16_t zoom, lv_coord_t offsetX,
               lv_coord_t offsetY, int32_t pivotX, int32_t pivotY, bool antialias) {
    const Value data = image["data"], header = image["header"];
    lv_img_dsc_t source{};
    source.header.w = header["w"].int32();
    source.header.h = header["h"].int32();
    // Taken after the sizes, since reading those can run script code that changes the buffer.
    const auto bytes = data.bytes();
    // Computed from the header's narrow bit fields, so it is the size that LVGL will go by, even
    // where a large number was cut. An image of 20 by 10 at 4 bytes a pixel needs 800.
    const size_t size = source.header.w * source.header.h * kPixelSize;
    if (!hasBuffer(canvas) || !zoom || !size || size > bytes.size()) return;

    std::vector<uint8_t> copy;  // of a canvas that is drawn onto itself
    // LVGL would otherwise read pixels that it has already overwritten in the same call.
    if (bytes.data() == lv_canvas_get_img(canvas)->data) copy.assign(bytes.begin(), bytes.end());
    source.data = copy.empty() ? bytes.data() : copy.data();
    lv_canvas_transform(canvas, &source, angle, zoom, offsetX, offsetY, pivotX, pivotY, antialias);
}

template <auto blurArea>
void blur(lv_obj_t* canvas, View corners, uint16_t radius) {
    const lv_area_t wanted{corners["x1"].int32(), corners["y1"].int32(), corners["x2"].int32(),
                           corners["y2"].int32()};
    const lv_img_header_t& header = lv_canvas_get_img(canvas)->header;
    // The last column and row count, so 100 by 50 ends at 99 and 49, and a wanted x from -10 to 20
    // becomes 0 to 20. Without a buffer the area ends at -1, nothing intersects and nothing is
    // blurred.
    const lv_area_t whole{0, 0, header.w - 1, header.h - 1};
    lv_area_t area;
    if (_lv_area_intersect(&area, &wanted, &whole)) blurArea(canvas, &area, std::min(radius, kMaxBlurRadius));
}

// Only the radius and the opacity come from the style; the rest keeps LVGL's defaults.
void drawRect(lv_obj_t* canvas, lv_coord_t x, lv_coord_t y, lv_coord_t width, lv_coord_t height, View style) {
    lv_draw_rect_dsc_t rectangle;
    lv_draw_rect_dsc_init(&rectangle);
    rectangle.radius = style["radius"].int32();
    rectangle.bg_opa = style["bg_opa"].int32();
    if (hasBuffer(canvas)) lv_canvas_draw_rect(canvas, x, y, width, height, &rectangle);
}

void drawArc(lv_obj_t* canvas, lv_coord_t x, lv_coord_t y, lv_coord_t radius, int32_t startAngle,
             int32_t endAngle, Draw& draw) {
    const auto* arc = draw.descriptor<lv_draw_arc_dsc_t>();
    // LVGL takes the radius as 16 bits without a sign, where -1 would turn into 65535.
    if (arc && hasBuffer(canvas) && std::in_range<uint16_t>(radius)) {
        lv_canvas_draw_arc(canvas, x, y, radius, startAngle, endAngle, arc);
    }
}

void drawLine(lv_obj_t* canvas, Draw& draw, View array) {
    const auto* line = draw.descriptor<lv_draw_line_dsc_t>();
    // The points are converted into storage kept with the canvas; an array that cannot be read, or
    // is empty, draws nothing.
    auto& polyline = attachmentOf<Polyline>(canvas);
    if (line && polyline.update(array, array.length()) && !polyline.points.empty() && hasBuffer(canvas)) {
        lv_canvas_draw_line(canvas, polyline.points.data(), polyline.points.size(), line);
    }
}

constexpr Method kMethods[] = {
    Canvas::method<setBuffer>("lvCanvasSetBuffer", 2),
    Canvas::method<setPx>("lvCanvasSetPx", 3),
    Canvas::method<fillBg>("lvCanvasFillBg", 2),
    Canvas::method<setPxOpa>("lvCanvasSetPxOpa", 2),
    Canvas::method<setPalette, kRawColor>("lvCanvasSetPalette", 2),
    Canvas::method<getPx>("lvCanvasGetPx", 2),
    Canvas::method<getImg>("lvCanvasGetImg", 0),
    noAction("lvCanvasCopyBuf", 2),
    Canvas::method<transform>("lvCanvasTransform", 8),
    Canvas::method<blur<lv_canvas_blur_hor>>("lvCanvasBlurHor", 2),
    Canvas::method<blur<lv_canvas_blur_ver>>("lvCanvasBlurVer", 2),
    Canvas::method<drawRect>("lvCanvasDrawRect", 5),
    Canvas::method<drawArc>("lvCanvasDrawArc", 6),
    noAction("lvCanvasDrawPolygon", 2),
    Canvas::method<drawLine>("lvCanvasDrawLine", 5),
    noAction("lvCanvasDrawImg", 2),
    noAction("lvCanvasDrawText", 5),
};

}  // namespace

constinit const Class NativeCanvas = widget(7, lv_canvas_create, kMethods);

}  // namespace kelv::ui
