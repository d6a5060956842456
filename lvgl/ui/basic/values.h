#pragma once

#include <optional>

#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

struct Color final : Record {
    static constexpr JSClassID& kClassId = NativeColorClassId;
    explicit Color(lv_color_t color) : value(color) {}

    const lv_color_t value;
};

struct Area final : Record {
    static constexpr JSClassID& kClassId = NativeAreaClassId;
    explicit Area(const lv_area_t& corners) : area(corners) {}

    const lv_area_t area;
};

// Fonts are never closed, since any style may point at them.
struct Font final : Record {
    static constexpr JSClassID& kClassId = NativeFontClassId;
    explicit Font(const lv_font_t* opened) : font(opened) {}

    const lv_font_t* const font;  // null for a bare size that no built-in font has
};

inline Value newColorObject(lv_color_t color) { return newObject<Color>(color); }

// A number, made opaque, or a NativeColor.
std::optional<lv_color_t> colorOf(View value);

}  // namespace kelv::ui
