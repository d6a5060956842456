/*
 * Exposes LVGL's arc to scripts as a class, by pairing script names with the functions they run.
 * Most entries go straight to LVGL; setting the range and placing an object at an angle pass
 * through small wrappers that drop input LVGL cannot handle.
 */
#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

using Arc = Widget<NativeArcClassId>;

// A drag divides by their difference.
void setRange(lv_obj_t* arc, int16_t minimum, int16_t maximum) {
    // Equal ends leave the former range in force, without an error: 5..5 is ignored, while 0..100
    // goes through.
    if (minimum != maximum) lv_arc_set_range(arc, minimum, maximum);
}

// A screen has no parent to be placed in.
template <auto place>
void placeAtAngle(lv_obj_t* arc, lv_obj_t* object, lv_coord_t radiusOffset) {
    // `place` is a template argument so that this one check serves both aligning and rotating.
    if (object->parent) place(arc, object, radiusOffset);
}

// The number is the count of script arguments, without the arc itself: setRange takes three
// parameters and is listed with 2.
constexpr Method kMethods[] = {
    Arc::method<lv_arc_set_start_angle>("lvArcSetStartAngle", 1),
    Arc::method<lv_arc_set_end_angle>("lvArcSetEndAngle", 1),
    Arc::method<lv_arc_set_angles>("lvArcSetAngles", 2),
    Arc::method<lv_arc_set_bg_start_angle>("lvArcSetBgStartAngle", 1),
    Arc::method<lv_arc_set_bg_end_angle>("lvArcSetBgEndAngle", 1),
    Arc::method<lv_arc_set_bg_angles>("lvArcSetBgAngles", 2),
    Arc::method<lv_arc_set_rotation>("lvArcSetRotation", 1),
    Arc::method<lv_arc_set_mode>("lvArcSetMode", 1),
    Arc::method<lv_arc_set_value>("lvArcSetValue", 1),
    Arc::method<setRange>("lvArcSetRange", 2),
    Arc::method<lv_arc_get_angle_start>("lvArcGetAngleStart", 0),
    Arc::method<lv_arc_get_angle_end>("lvArcGetAngleEnd", 0),
    Arc::method<lv_arc_get_bg_angle_start>("lvArcGetBgAngleStart", 0),
    Arc::method<lv_arc_get_bg_angle_end>("lvArcGetBgAngleEnd", 0),
    Arc::method<lv_arc_get_value>("lvArcGetValue", 0),
    Arc::method<lv_arc_get_min_value>("lvArcGetMinValue", 0),
    Arc::method<lv_arc_get_max_value>("lvArcGetMaxValue", 0),
    Arc::method<lv_arc_get_mode>("lvArcGetMode", 0),
    Arc::method<placeAtAngle<lv_arc_align_obj_to_angle>>("lvArcAlignObjToAngle", 2),
    Arc::method<placeAtAngle<lv_arc_rotate_obj_to_angle>>("lvArcRotateObjToAngle", 2),
    Arc::method<lv_arc_set_change_rate>("lvArcSetChangeRate", 1),
};

}  // namespace

constinit const Class NativeArc = widget(0, lv_arc_create, kMethods);

}  // namespace kelv::ui
