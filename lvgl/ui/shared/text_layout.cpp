// Keeps the layout of any widget's text inside the text, and its cost in proportion to the text's length.

#include <lvgl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "lvgl/ui/basic/intercept.h"

KELV_INTERCEPTS(_lv_txt_encoded_letter_next_2);
KELV_INTERCEPTS(_lv_txt_get_next_line);
KELV_INTERCEPTS(_lv_txt_is_cmd);
KELV_INTERCEPTS(lv_draw_label);
KELV_INTERCEPTS(lv_txt_get_size);

namespace {

constexpr size_t kShortText = 64;

// To draw a selection, LVGL counts the letters from the start of the text for each letter.
constexpr size_t kMaxSelectableText = 16 * 1024;

bool isLonger(const char* text, size_t size) { return text && strnlen(text, size + 1) > size; }

bool wrapsLongText(const char* text, const lv_font_t* font, lv_text_flag_t flags) {
    return font && !(flags & (LV_TEXT_FLAG_EXPAND | LV_TEXT_FLAG_FIT)) && isLonger(text, kShortText);
}

std::string wholeLetters(const char* text, size_t size) {
    while (size && !_lv_txt_encoded_size(text + size)) --size;
    return {text, size};
}

}  // namespace

// LVGL measures a word to its end for every line that it fills, so it is shown little more than a line.
uint32_t __wrap__lv_txt_get_next_line(const char* text, const lv_font_t* font, lv_coord_t letterSpace,
                                      lv_coord_t width, lv_coord_t* usedWidth, lv_text_flag_t flags) {
    const auto lineOf = [&](const char* part) {
        return __real__lv_txt_get_next_line(part, font, letterSpace, width, usedWidth, flags);
    };
    if (!wrapsLongText(text, font, flags)) return lineOf(text);

    const int64_t pitch = std::max<int64_t>(1, int64_t(font->line_height) + letterSpace);
    const size_t likelyEnough = std::clamp<int64_t>(3 * int64_t(width) / pitch, 4, 512);
    for (size_t size = likelyEnough; isLonger(text, size); size *= 2) {
        const std::string start = wholeLetters(text, size);
        if (const uint32_t length = lineOf(start.c_str()); length < start.size()) return length;
    }
    return lineOf(text);
}

// LVGL's own would break the lines without the guard above.
void __wrap_lv_txt_get_size(lv_point_t* size, const char* text, const lv_font_t* font, lv_coord_t letterSpace,
                            lv_coord_t lineSpace, lv_coord_t width, lv_text_flag_t flags) {
    if (!wrapsLongText(text, font, flags)) {
        return __real_lv_txt_get_size(size, text, font, letterSpace, lineSpace, width, flags);
    }
    size->x = 0;
    int64_t lines = 0;
    for (uint32_t length; *text; text += length, ++lines) {
        length = __wrap__lv_txt_get_next_line(text, font, letterSpace, width, nullptr, flags);
        size->x = std::max(size->x, lv_txt_get_width(text, length, font, letterSpace, flags));
    }
    if (text[-1] == '\n' || text[-1] == '\r') ++lines;
    size->y = std::clamp<int64_t>(lines * font->line_height + (lines - 1) * lineSpace, 0, LV_COORD_MAX);
}

void __wrap_lv_draw_label(lv_draw_ctx_t* context, const lv_draw_label_dsc_t* wanted, const lv_area_t* area,
                          const char* text, lv_draw_label_hint_t* hint) {
    lv_draw_label_dsc_t label = *wanted;
    if (label.sel_start != LV_DRAW_LABEL_NO_TXT_SEL && isLonger(text, kMaxSelectableText)) {
        label.sel_start = LV_DRAW_LABEL_NO_TXT_SEL;
    }
    __real_lv_draw_label(context, &label, area, text, hint);
}

// Looking for the letter at a point, a recoloured label steps over the end of its text. These two stop it.
void __wrap__lv_txt_encoded_letter_next_2(const char* text, uint32_t* letter, uint32_t* next,
                                          uint32_t* offset) {
    if (text[*offset]) return __real__lv_txt_encoded_letter_next_2(text, letter, next, offset);
    *letter = *next = 0;
}

bool __wrap__lv_txt_is_cmd(lv_text_cmd_state_t* state, uint32_t letter) {
    return letter && __real__lv_txt_is_cmd(state, letter);
}
