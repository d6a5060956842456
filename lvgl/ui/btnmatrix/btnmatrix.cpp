/*
 * Lets scripts set the texts and control bits of a button matrix and read its state. LVGL keeps a
 * pointer to the map that it is given, so the map is stored in an attachment of the matrix and
 * read back from there. The other methods go straight to LVGL.
 */
#include "lvgl/ui/shared/button_map.h"

namespace kelv::ui {
namespace {

using Btnmatrix = Widget<NativeBtnmatrixClassId>;

struct OwnMap : Attachment {
    Held<ButtonMap> map;
};

// Texts that cannot be read leave the old map in place. The new one is stored first, and LVGL gets
// the address of the stored map, not of the local one.
void setMap(lv_obj_t* matrix, Array texts) {
    if (auto map = ButtonMap::read(texts)) {
        lv_btnmatrix_set_map(matrix, attachmentOf<OwnMap>(matrix).map.replace(std::move(*map)).forLvgl());
    }
}

// Until a script sets a map this is an empty array, whatever LVGL shows by default.
Value getMap(lv_obj_t* matrix) {
    const auto& map = attachmentOf<OwnMap>(matrix).map;
    return map ? newArray(map->texts()) : Value::array(mainCtx);
}

// LVGL copies one word for each button of the current map, so the vector may go at the end of the
// call, and the map should be set first.
void setCtrlMap(lv_obj_t* matrix, Array words) {
    if (const auto controls = readControls(words)) lv_btnmatrix_set_ctrl_map(matrix, controls->data());
}

constexpr Method kMethods[] = {
    Btnmatrix::method<setMap>("lvBtnmatrixSetMap", 1),
    Btnmatrix::method<setCtrlMap>("lvBtnmatrixSetCtrlMap", 1),
    Btnmatrix::method<lv_btnmatrix_set_selected_btn>("lvBtnmatrixSetSelectedBtn", 1),
    Btnmatrix::method<lv_btnmatrix_set_btn_ctrl>("lvBtnmatrixSetBtnCtrl", 2),
    Btnmatrix::method<lv_btnmatrix_clear_btn_ctrl>("lvBtnmatrixClearBtnCtrl", 2),
    Btnmatrix::method<lv_btnmatrix_set_btn_ctrl_all>("lvBtnmatrixSetBtnCtrlAll", 1),
    Btnmatrix::method<lv_btnmatrix_clear_btn_ctrl_all>("lvBtnmatrixClearBtnCtrlAll", 1),
    Btnmatrix::method<lv_btnmatrix_set_btn_width>("lvBtnmatrixSetBtnWidth", 2),
    Btnmatrix::method<lv_btnmatrix_set_one_checked, kTruthy>("lvBtnmatrixSetOneChecked", 1),
    Btnmatrix::method<getMap>("lvBtnmatrixGetMap", 0),
    Btnmatrix::method<lv_btnmatrix_get_selected_btn>("lvBtnmatrixGetSelectedBtn", 0),
    Btnmatrix::method<lv_btnmatrix_get_btn_text>("lvBtnmatrixGetBtnText", 1),
    Btnmatrix::method<lv_btnmatrix_has_btn_ctrl>("lvBtnmatrixHasBtnCtrl", 2),
    Btnmatrix::method<lv_btnmatrix_get_one_checked>("lvBtnmatrixGetOneChecked", 0),
};

}  // namespace

constinit const Class NativeBtnmatrix = widget(3, lv_btnmatrix_create, kMethods);

}  // namespace kelv::ui
