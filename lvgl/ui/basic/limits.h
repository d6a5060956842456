#pragma once

#include <cstddef>

// What LVGL can take, where a script could ask for more.
namespace kelv::ui {

// LVGL's heap is a pool of fixed size, and it ends the process when that runs out.
inline constexpr size_t kMaxTextSize = 1 << 20;

// LVGL counts most things in 16 bits.
inline constexpr int kMaxArrayLength = 0xFFFF;

// A larger glyph does not fit FreeType's cache, and is rendered anew whenever a text is measured.
inline constexpr int kMaxFontSize = 512;

// An image header has 11 bits for each side.
constexpr bool isImageSize(int width, int height) {
    return width >= 1 && width <= 2047 && height >= 1 && height <= 2047;
}

// A path or a symbol. LVGL takes any other text for an image record in memory.
constexpr bool isImageSource(const char* text) { return static_cast<unsigned char>(text[0]) >= ' '; }

}  // namespace kelv::ui
