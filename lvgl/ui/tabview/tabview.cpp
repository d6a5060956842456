#include <cstring>

#include "lvgl/ui/shared/child_registry.h"
#include "lvgl/ui/shared/container.h"

namespace kelv::ui {
namespace {

using Tabview = Widget<NativeTabviewClassId>;

constexpr lv_coord_t kBarHeight = 50;

// Where a scroll ends, LVGL divides by the width to find the tab. It finds the content and the bar by their
// places, and the bar goes first as LVGL frees the tab view: a child of the script's own would take the
// content's place, and the content the bar's.
bool suitsContent(lv_obj_t* content, lv_event_code_t code) {
    const lv_obj_t* second = lv_obj_get_child(content->parent, 1);
    if (second && second != content) return false;
    return code != LV_EVENT_SCROLL_END || lv_obj_get_content_width(content) > 0;
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* view = lv_tabview_create(parent, LV_DIR_TOP, kBarHeight);
    guardOwnCallback<suitsContent>(lv_tabview_get_content(view));
    return view;
}

// The bar is a button matrix, to which these two names mean the end of its map and of a row.
const char* buttonText(const char* name) { return *name && std::strcmp(name, "\n") ? name : " "; }

std::optional<Value> addTab(lv_obj_t* view, const char* name) {
    // LVGL sizes the new map by the pages, of which a listener that it calls from here sees one too many.
    const uint32_t count = reinterpret_cast<lv_tabview_t*>(view)->tab_cnt;
    if (count != lv_obj_get_child_cnt(lv_tabview_get_content(view)) || count == kMaxArrayLength) return {};
    return wrapIndexedChild(view, lv_tabview_add_tab(view, buttonText(name)));
}

void renameTab(lv_obj_t* view, uint32_t id, const char* name) {
    lv_tabview_rename_tab(view, id, buttonText(name));
}

constexpr Method kMethods[] = {
    Tabview::method<addTab, kCreates>("lvTabviewAddTab", 1),
    Tabview::method<renameTab>("lvTabviewRenameTab", 2),
    Tabview::method<lv_tabview_get_content>("lvTabviewGetContent", 0),
    Tabview::method<lv_tabview_get_tab_btns>("lvTabviewGetTabBtns", 0),
    Tabview::method<lv_tabview_set_act>("lvTabviewSetAct", 2),
    Tabview::method<lv_tabview_get_tab_act>("lvTabviewGetTabAct", 0),
};

}  // namespace

constinit const Class NativeTabview = widget(31, create, kMethods);

}  // namespace kelv::ui
