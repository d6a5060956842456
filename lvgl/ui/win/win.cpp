#include "lvgl/ui/basic/tree.h"
#include "lvgl/ui/shared/child_registry.h"
#include "lvgl/ui/shared/container.h"

namespace kelv::ui {
namespace {

using Win = Widget<NativeWinClassId>;

constexpr lv_coord_t kHeaderHeight = 50;

// LVGL's window measures its parent. One that has none is a screen, with the insides of one that had.
lv_obj_t* createScreen() {
    lv_obj_t* screen = lv_obj_create(nullptr);
    screen->class_p = &lv_win_class;
    lv_obj_set_flex_flow(screen, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_style_pad_gap(screen, 0, LV_PART_MAIN);

    lv_obj_t* scaffold = lv_obj_create(nullptr);
    lv_obj_t* donor = lv_win_create(scaffold, kHeaderHeight);
    while (lv_obj_t* part = lv_obj_get_child(donor, 0)) lv_obj_set_parent(part, screen);
    deleteObject(scaffold);
    return screen;
}

lv_obj_t* create(lv_obj_t* parent) { return parent ? lv_win_create(parent, kHeaderHeight) : createScreen(); }

Value addTitle(lv_obj_t* win, const char* text) {
    return wrapIndexedChild(win, withRole(Role::kFree, lv_win_add_title(win, text)));
}

Value addButton(lv_obj_t* win, const char* icon, lv_coord_t width) {
    return wrapIndexedChild(win, withRole(Role::kFree, lv_win_add_btn(win, iconOrNone(icon), width)));
}

constexpr Method kMethods[] = {
    Win::method<addTitle, kCreates>("lvWinAddTitle", 1),
    Win::method<addButton, kCreates>("lvWinAddBtn", 2),
    Win::method<indexed<lv_win_get_header>>("lvWinGetHeader", 0),
    Win::method<indexed<lv_win_get_content>>("lvWinGetContent", 0),
};

}  // namespace

constinit const Class NativeWin = widget(35, create, kMethods);

}  // namespace kelv::ui
