#include "lvgl/ui/shared/button_map.h"

#include "lvgl/ui/basic/intercept.h"

KELV_INTERCEPTS(lv_btnmatrix_get_btn_text);
KELV_INTERCEPTS(lv_btnmatrix_set_map);
KELV_INTERCEPTS(lv_indev_reset_long_press);

namespace kelv::ui {
namespace {

// Checking all buttons of a one-checked matrix takes their number squared.
constexpr size_t kMaxMapLength = 1024;

}  // namespace

std::optional<ButtonMap> ButtonMap::read(View array) {
    auto texts = readTexts(array);
    if (!texts || texts->size() > kMaxMapLength) return std::nullopt;
    return ButtonMap(std::move(*texts));
}

ButtonMap::ButtonMap(std::vector<std::string> texts) : texts_(std::move(texts)) {
    for (const std::string& text : texts_) pointers_.push_back(text.c_str());
    pointers_.push_back("");
}

std::optional<ButtonControls> readControls(View array) {
    auto controls = readArray(array, [](View word) { return lv_btnmatrix_ctrl_t(word.int32()); });
    if (controls) controls->resize(kMaxMapLength);
    return controls;
}

}  // namespace kelv::ui

// LVGL keeps the selected button when a map no longer has it.
void __wrap_lv_btnmatrix_set_map(lv_obj_t* object, const char* map[]) {
    __real_lv_btnmatrix_set_map(object, map);
    auto& matrix = *reinterpret_cast<lv_btnmatrix_t*>(object);
    if (matrix.btn_id_sel >= matrix.btn_cnt) matrix.btn_id_sel = LV_BTNMATRIX_BTN_NONE;
}

// LVGL's own miscounts after an empty row, and gives another text than it draws.
const char* __wrap_lv_btnmatrix_get_btn_text(const lv_obj_t* object, uint16_t id) {
    if (id >= reinterpret_cast<const lv_btnmatrix_t*>(object)->btn_cnt) return nullptr;
    for (const char** text = lv_btnmatrix_get_map(object);; ++text) {
        if (std::string_view(*text) != "\n" && id-- == 0) return *text;
    }
}

// A matrix takes the device from its PRESSING event, and one that a script sends has none.
void __wrap_lv_indev_reset_long_press(lv_indev_t* device) {
    if (device) __real_lv_indev_reset_long_press(device);
}
