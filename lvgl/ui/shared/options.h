#pragma once

#include <lvgl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

// What the roller and the drop-down have in common: options in one text, a line each.
namespace kelv::ui {

inline int countOptions(std::string_view options) { return 1 + std::ranges::count(options, '\n'); }

// LVGL divides by this to find the option at a position.
inline lv_coord_t optionHeight(const lv_obj_t* object) {
    return lv_font_get_line_height(lv_obj_get_style_text_font(object, LV_PART_MAIN)) +
           lv_obj_get_style_text_line_space(object, LV_PART_MAIN);
}

// As much of the selected option as a buffer of `size` bytes holds. A size below 1 sets no limit.
template <auto getOptions, auto copySelected>
std::string selectedOption(const lv_obj_t* widget, int size) {
    const int enough = std::strlen(getOptions(widget)) + 1;
    std::string buffer(size < 1 ? enough : std::min(size, enough), '\0');
    copySelected(widget, buffer.data(), buffer.size());
    return buffer.c_str();
}

}  // namespace kelv::ui
