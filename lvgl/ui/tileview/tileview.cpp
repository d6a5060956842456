#include "lvgl/ui/basic/tree.h"
#include "lvgl/ui/shared/child_registry.h"
#include "lvgl/ui/shared/container.h"
#include "lvgl/ui/shared/lifetime.h"

namespace kelv::ui {
namespace {

using Tileview = Widget<NativeTileviewClassId>;

// LVGL takes the first child in a cell's corner for its tile, whatever that child is.
bool isTakenByOther(lv_obj_t* view, int32_t column, int32_t row) {
    const lv_coord_t x = column * lv_obj_get_content_width(view);
    const lv_coord_t y = row * lv_obj_get_content_height(view);
    for (int32_t index = 0; const lv_obj_t* child = lv_obj_get_child(view, index); ++index) {
        if (lv_obj_get_x(child) == x && lv_obj_get_y(child) == y) {
            return !lv_obj_check_type(child, &lv_tileview_tile_class);
        }
    }
    return false;
}

// Where a scroll ends, LVGL divides by the size to find the tile.
bool suitsView(lv_obj_t* view, lv_event_code_t code) {
    if (code != LV_EVENT_SCROLL_END) return true;
    const lv_coord_t width = lv_obj_get_content_width(view);
    const lv_coord_t height = lv_obj_get_content_height(view);
    if (width <= 0 || height <= 0) return false;
    lv_point_t end;
    lv_obj_get_scroll_end(view, &end);
    return !isTakenByOther(view, (end.x + width / 2) / width, (end.y + height / 2) / height);
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* view = lv_tileview_create(parent);
    guardOwnCallback<suitsView>(view);
    return view;
}

lv_obj_t* newTile(lv_obj_t* view, uint8_t column, uint8_t row, lv_dir_t directions) {
    lv_obj_t* tile = withRole(Role::kAnchored, lv_tileview_add_tile(view, column, row, directions));
    clearOnDeletion(tile, view, reinterpret_cast<lv_tileview_t*>(view)->tile_act);
    return tile;
}

void showDemo(lv_obj_t*) {
    lv_obj_t* view = withRole(Role::kFree, create(lv_scr_act()));
    lv_obj_set_size(view, 200, 200);

    lv_label_set_text(lv_label_create(newTile(view, 0, 0, LV_DIR_BOTTOM)), "Scroll down");

    lv_obj_t* button = lv_btn_create(newTile(view, 0, 1, LV_DIR_TOP | LV_DIR_RIGHT));
    lv_label_set_text(lv_label_create(button), "Scroll up or right");

    lv_obj_t* list = lv_list_create(newTile(view, 1, 1, LV_DIR_LEFT));
    for (const char* text : {"One", "Two", "Three"}) lv_list_add_btn(list, nullptr, text);
}

Value addTile(lv_obj_t* view, uint8_t column, uint8_t row, lv_dir_t directions) {
    return wrapIndexedChild(view, newTile(view, column, row, directions));
}

// LVGL reads the tile before it scrolls to it, and nothing of it after: the listeners of the scroll may
// delete it at once.
Value setTile(lv_obj_t* view, View child, View animation) {
    const auto found = findChild(view, child);
    if (!found) return missedChild();
    // The animation's conversion can run script code, which may delete either.
    const Node::Ref owner = Node::of(view);
    const Node::Ref tile = *found ? Node::of(static_cast<lv_obj_t*>(*found)) : nullptr;
    const auto animate = lv_anim_enable_t(animation.int32());
    if (tile && tile->object() && owner->object()) lv_obj_set_tile(owner->object(), tile->object(), animate);
    return {mainCtx, JS_UNDEFINED};
}

void setTileId(lv_obj_t* view, int32_t column, int32_t row, lv_anim_enable_t animate) {
    lv_obj_update_layout(view);
    if (!isTakenByOther(view, column, row)) lv_obj_set_tile_id(view, column, row, animate);
}

constexpr Method kMethods[] = {
    Tileview::method<showDemo>("lvTileviewTest", 0),
    Tileview::method<addTile, kCreates>("lvTileviewAddTile", 3),
    Tileview::method<setTile, kChanges>("lvTileviewSetTile", 2),
    Tileview::method<setTileId>("lvTileviewSetTileId", 3),
    Tileview::method<indexed<lv_tileview_get_tile_act>>("lvTileviewGetTileAct", 0),
};

}  // namespace

constinit const Class NativeTileview = widget(33, create, kMethods);

}  // namespace kelv::ui
