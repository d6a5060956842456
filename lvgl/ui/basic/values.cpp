/*
 * Gives scripts colours, rectangles and fonts as records that they can hold and pass to other
 * methods. Static functions build a record around an LVGL value, and methods read it back from
 * `self`; a record's value is fixed once it is built. Colours have no methods of their own:
 * colorOf takes them apart again where a setter needs one. Fonts come from a built-in table or
 * from a file through FreeType, and files that were opened stay in a map shared by later calls.
 */
#include "lvgl/ui/basic/values.h"

#include <kelv/owners.h>

#include <cstdio>
#include <map>

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

// Turns an LVGL function that returns a colour into one that returns a script object. The
// parameter types have to be spelled out in the table below, since they cannot be deduced from
// `make`.
template <auto make, class... Parameters>
Value newColor(Parameters... parameters) {
    return newColorObject(make(parameters...));
}

constexpr Method kColorStatics[] = {
    function<newColor<lv_palette_main, lv_palette_t>, kChecked>("main", 1),
    function<newColor<lv_palette_lighten, lv_palette_t, uint8_t>, kChecked>("lighten", 2),
    function<newColor<lv_palette_darken, lv_palette_t, uint8_t>, kChecked>("darken", 2),
    function<newColor<lv_color_white>>("white", 0),
    function<newColor<lv_color_black>>("black", 0),
    function<newColor<lv_color_make, uint8_t, uint8_t, uint8_t>, kChecked>("colorMake", 3),
    function<newColor<lv_color_hex, uint32_t>, kChecked>("colorHex", 1),
};

// Both corners belong to the area, so (0, 0, 9, 4) is 10 wide and 5 high.
Value lvAreaSet(int x1, int y1, int x2, int y2) { return newObject<Area>(lv_area_t{x1, y1, x2, y2}); }
int lvAreaGetWidth(const Area& self) { return lv_area_get_width(&self.area); }
int lvAreaGetHeight(const Area& self) { return lv_area_get_height(&self.area); }

constexpr Method kAreaMethods[] = {
    method<lvAreaGetWidth>("lvAreaGetWidth", 0),
    method<lvAreaGetHeight>("lvAreaGetHeight", 0),
};
constexpr Method kAreaStatics[] = {function<lvAreaSet>("lvAreaSet", 4)};

// The table has to run from 8 to 48 in steps of 2 without a gap, because the place is computed
// from the size: 14 gives (14 - 8) / 2 = 3, the fourth entry. Odd sizes and those outside the
// range give null.
const lv_font_t* builtInFont(uint16_t size) {
    static constexpr const lv_font_t* kFonts[] = {
        &lv_font_montserrat_8,  &lv_font_montserrat_10, &lv_font_montserrat_12, &lv_font_montserrat_14,
        &lv_font_montserrat_16, &lv_font_montserrat_18, &lv_font_montserrat_20, &lv_font_montserrat_22,
        &lv_font_montserrat_24, &lv_font_montserrat_26, &lv_font_montserrat_28, &lv_font_montserrat_30,
        &lv_font_montserrat_32, &lv_font_montserrat_34, &lv_font_montserrat_36, &lv_font_montserrat_38,
        &lv_font_montserrat_40, &lv_font_montserrat_42, &lv_font_montserrat_44, &lv_font_montserrat_46,
        &lv_font_montserrat_48,
    };
    return size >= 8 && size <= 48 && size % 2 == 0 ? kFonts[(size - 8) / 2] : nullptr;
}

// Asking again for a font gives the one that is open, so that they do not pile up.
const lv_font_t* openFont(const char* path, uint16_t size, uint16_t style) {
    static Immortal<std::map<std::tuple<unsigned, std::string, uint16_t, uint16_t>, const lv_font_t*>> open;
    // The path is copied into the key, as the caller's text ends with the call. The generation
    // keeps a font opened under one from being found under another.
    const std::tuple key(runtime.generation, std::string(path), size, style);
    if (const auto found = open->find(key); found != open->end()) return found->second;

    // LVGL never forgets the name of a font that failed, so it is not asked for one that is missing.
    if (access(path, R_OK) != 0 || size < 1 || size > kMaxFontSize) return nullptr;
    // LVGL calls the height of the font its weight. Without `mem` it reads the file at `name`.
    lv_ft_info_t info{
        .name = path, .mem = nullptr, .mem_size = 0, .font = nullptr, .weight = size, .style = style};
    // Only a font that did open is stored.
    return lv_ft_font_init(&info) ? (*open)[key] = info.font : nullptr;
}

// There are two ways in: a name and a style open a file, while a size alone picks a built-in font.
// An unknown size, such as 15, still gives a Font, with a null inside, whereas a file that cannot
// be opened gives no object.
std::optional<Value> lvFontInit(View name, View size, View style) {
    if (!size.isNumber()) return std::nullopt;
    if (!name.isString() || !style.isNumber()) return newObject<Font>(builtInFont(size.int32()));
    const script::Text path = name.text();
    if (const lv_font_t* font = path ? openFont(path.data(), size.int32(), style.int32()) : nullptr) {
        return newObject<Font>(font);
    }
    std::puts("freetype init failed");
    return std::nullopt;
}

std::optional<int> lvFontGetLineHeight(const Font& self) {
    // The font is null for a size that is not built in, and LVGL would read through it.
    if (!self.font) return std::nullopt;
    return lv_font_get_line_height(self.font);
}

std::optional<int> lvFontGetGlyphWidth(const Font& self, uint32_t letter, uint32_t next) {
    if (!self.font) return std::nullopt;
    return lv_font_get_glyph_width(self.font, letter, next);
}

std::optional<Value> lvFontGetGlyphDsc(const Font& self, uint32_t letter, uint32_t next) {
    if (!self.font) return std::nullopt;
    // Zeroed first, so that what LVGL does not fill in reads as 0.
    lv_font_glyph_dsc_t glyph{};
    lv_font_get_glyph_dsc(self.font, &glyph, letter, next);
    return newFields({{"adv_w", glyph.adv_w},
                      {"box_w", glyph.box_w},
                      {"box_h", glyph.box_h},
                      {"ofs_x", glyph.ofs_x},
                      {"ofs_y", glyph.ofs_y}});
}

constexpr Method kFontMethods[] = {
    method<lvFontGetLineHeight>("lvFontGetLineHeight", 0),
    method<lvFontGetGlyphWidth>("lvFontGetGlyphWidth", 2),
    method<lvFontGetGlyphDsc>("lvFontGetGlyphDsc", 2),
};
constexpr Method kFontStatics[] = {function<lvFontInit>("lvFontInit", 3)};

}  // namespace

constinit const Class NativeColor{.statics = kColorStatics};
constinit const Class NativeArea{.methods = kAreaMethods, .statics = kAreaStatics};
constinit const Class NativeFont{.methods = kFontMethods, .statics = kFontStatics};

std::optional<lv_color_t> colorOf(View value) {
    // Red, green and blue are the low 24 bits: 0xFF8000 gives 255, 128 and 0. Anything but a
    // number or a colour gives nothing, which leaves the choice to the caller.
    if (value.isNumber()) return lv_color_hex(value.int32());
    if (const Color* color = recordOf<Color>(value)) return color->value;
    return std::nullopt;
}

}  // namespace kelv::ui
