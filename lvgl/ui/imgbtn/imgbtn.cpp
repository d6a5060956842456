#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/image/sources.h"

namespace kelv::ui {
namespace {

using Imgbtn = Widget<NativeImgbtnClassId>;

struct Paths {
    std::string left;
    std::unique_ptr<TiledSource> middle;
    std::string right;
};

struct Sources : Attachment {
    Held<Paths> byState[_LV_IMGBTN_STATE_NUM];
};

// The middle picture is repeated from the button's left edge, however far off the screen that is.
bool canHandle(lv_event_t* event) {
    lv_obj_t* button = event->target;
    if (event->code != LV_EVENT_DRAW_MAIN) return true;
    const lv_coord_t left = button->coords.x1 - lv_obj_get_style_transform_width(button, LV_PART_MAIN);
    return std::abs(int64_t(lv_event_get_draw_ctx(event)->clip_area->x2) - left) <= kMaxTiles;
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* button = lv_imgbtn_create(parent);
    Node::of(button)->canHandle = canHandle;
    return button;
}

// An image button cannot draw symbols. Like any other text that is no path, one leaves its place empty.
const char* pathOrNone(const char* text) {
    return lv_img_src_get_type(text) == LV_IMG_SRC_FILE ? text : nullptr;
}

void setSrc(lv_obj_t* button, uint32_t state, const char* left, const char* middle, const char* right) {
    if (state >= _LV_IMGBTN_STATE_NUM) return;
    const Paths& held = attachmentOf<Sources>(button).byState[state].replace(
        {left, std::make_unique<TiledSource>(middle), right});
    lv_imgbtn_set_src(button, lv_imgbtn_state_t(state), pathOrNone(held.left.c_str()),
                      pathOrNone(held.middle->c_str()), pathOrNone(held.right.c_str()));
    lv_obj_invalidate(button);  // LVGL does not, when there is no middle picture
}

template <auto get>
const char* getSrc(lv_obj_t* button, uint32_t state) {
    if (state >= _LV_IMGBTN_STATE_NUM) return nullptr;
    return static_cast<const char*>(get(button, lv_imgbtn_state_t(state)));
}

constexpr Method kMethods[] = {
    Imgbtn::method<setSrc>("lvImgbtnSetSrc", 4),
    Imgbtn::method<lv_imgbtn_set_state>("lvImgbtnSetState", 1),
    Imgbtn::method<getSrc<lv_imgbtn_get_src_left>>("lvImgbtnGetSrcLeft", 1),
    Imgbtn::method<getSrc<lv_imgbtn_get_src_middle>>("lvImgbtnGetSrcMiddle", 1),
    Imgbtn::method<getSrc<lv_imgbtn_get_src_right>>("lvImgbtnGetSrcRight", 1),
};

}  // namespace

constinit const Class NativeImgbtn = widget(12, create, kMethods);

}  // namespace kelv::ui
