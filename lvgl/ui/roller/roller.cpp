#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/shared/options.h"

namespace kelv::ui {
namespace {

using Roller = Widget<NativeRollerClassId>;

// LVGL holds the row under the finger in 16 signed bits.
constexpr int kMaxRows = INT16_MAX;

bool canHandle(lv_event_t* event) {
    const lv_obj_t* roller = event->target;
    switch (event->code) {
        case LV_EVENT_RELEASED:
        case LV_EVENT_PRESS_LOST:
            return optionHeight(roller) > 0;
        case LV_EVENT_DRAW_POST:  // divides by the height of all options
            return lv_obj_get_height(lv_obj_get_child(roller, 0)) > 0;
        default:
            return true;
    }
}

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* roller = lv_roller_create(parent);
    Node::of(roller)->canHandle = canHandle;
    return roller;
}

void setOptions(lv_obj_t* roller, Array items, View modeNumber) {
    const auto texts = readTexts(items);
    if (!texts) return;
    std::string options;
    for (const std::string& text : *texts) options.append(text).push_back('\n');
    if (!options.empty()) options.pop_back();

    const lv_roller_mode_t mode = modeNumber.int32();
    const int copies = mode == LV_ROLLER_MODE_NORMAL ? 1 : LV_ROLLER_INF_PAGES;
    if (countOptions(options) * copies > kMaxRows || options.size() * copies > kMaxTextSize) return;
    lv_roller_set_options(roller, options.c_str(), mode);
}

constexpr Method kMethods[] = {
    Roller::method<setOptions>("setOptions", 2),
    Roller::method<lv_roller_set_selected, kChecked>("setSelected", 2),
    Roller::method<lv_roller_set_visible_row_count, kChecked>("setVisibleRowCount", 1),
    Roller::method<lv_roller_get_selected>("getSelected", 0),
    Roller::method<selectedOption<lv_roller_get_options, lv_roller_get_selected_str>, kChecked>(
        "getSelectedStr", 1),
    Roller::method<lv_roller_get_options>("getOptions", 0),
    Roller::method<lv_roller_get_option_cnt>("getOptionCnt", 0),
};

}  // namespace

constinit const Class NativeRoller = widget(23, create, kMethods);

}  // namespace kelv::ui
