/*
 * Offers LVGL's image widget to scripts. Getters and plain setters go straight to LVGL, while the
 * setters written out here first check or adjust their argument: a source or offset that LVGL
 * could not use is ignored, and an angle is brought into a single turn.
 */
#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Image = Widget<NativeImageClassId>;

// The cast works because an lv_img_t begins with its lv_obj_t.
const lv_img_t& stateOf(const lv_obj_t* image) { return *reinterpret_cast<const lv_img_t*>(image); }

void setSrc(lv_obj_t* image, const char* source) {
    if (isImageSource(source)) lv_img_set_src(image, source);
}

// LVGL keeps an offset modulo the picture's size.
void setOffsetX(lv_obj_t* image, lv_coord_t offset) {
    // An offset given while the width is 0 is dropped, not kept for a later picture.
    if (stateOf(image).w > 0) lv_img_set_offset_x(image, offset);
}

void setOffsetY(lv_obj_t* image, lv_coord_t offset) {
    if (stateOf(image).h > 0) lv_img_set_offset_y(image, offset);
}

// LVGL stores it unsigned.
void setAngle(lv_obj_t* image, int16_t angle) {
    constexpr int kFullTurn = 3600;
    // Angles are in tenths of a degree. The remainder of a negative number is negative in C++,
    // hence the added turn: -900 becomes 2700, and 3600 becomes 0.
    lv_img_set_angle(image, (angle % kFullTurn + kFullTurn) % kFullTurn);
}

// LVGL misjudges the area that the old zoom covered, and would leave its rim on the screen.
void setZoom(lv_obj_t* image, uint16_t zoom) {
    // Has to come before the new zoom is set, as the area to redraw is worked out from the zoom in
    // force.
    if (zoom != lv_img_get_zoom(image)) lv_obj_invalidate(image);
    lv_img_set_zoom(image, zoom);
}

const char* getSrc(lv_obj_t* image) { return static_cast<const char*>(lv_img_get_src(image)); }

lv_point_t getPivot(lv_obj_t* image) {
    lv_point_t pivot;
    lv_img_get_pivot(image, &pivot);
    return pivot;
}

constexpr Method kMethods[] = {
    Image::method<setSrc>("lvImgSetSrc", 1),
    Image::method<setOffsetX>("lvImgSetOffsetX", 1),
    Image::method<setOffsetY>("lvImgSetOffsetY", 1),
    Image::method<setAngle>("lvImgSetAngle", 1),
    Image::method<lv_img_set_pivot>("lvImgSetPivot", 2),
    Image::method<setZoom>("lvImgSetZoom", 1),
    Image::method<lv_img_set_antialias, kTruthy>("lvImgSetAntialias", 1),
    Image::method<lv_img_set_size_mode>("lvImgSetSizeMode", 1),
    Image::method<getSrc>("lvImgGetSrc", 0),
    Image::method<lv_img_get_offset_x>("lvImgGetOffsetX", 0),
    Image::method<lv_img_get_offset_y>("lvImgGetOffsetY", 0),
    Image::method<lv_img_get_angle>("lvImgGetAngle", 0),
    Image::method<getPivot>("lvImgGetPivot", 0),
    Image::method<lv_img_get_zoom>("lvImgGetZoom", 0),
    Image::method<lv_img_get_antialias>("lvImgGetAntialias", 0),
    Image::method<lv_img_get_size_mode>("lvImgGetSizeMode", 0),
};

}  // namespace

constinit const Class NativeImage = widget(11, lv_img_create, kMethods);

}  // namespace kelv::ui
