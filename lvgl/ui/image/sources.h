#pragma once

#include <string>

// LVGL never reads a picture file itself: sources.cpp answers for the size and draws the picture, whichever
// widget or descriptor names it.
namespace kelv::ui {

// The most times that a picture is repeated in one object: enough to cover the panel with 4 by 4 pixels.
inline constexpr int kMaxTiles = 1 << 16;

// A path for a picture that LVGL repeats without asking whether it could be read. It never has a width of 0.
class TiledSource {
public:
    explicit TiledSource(const char* path);
    TiledSource(const TiledSource&) = delete;
    ~TiledSource();

    const char* c_str() const { return path_.c_str(); }

private:
    const std::string path_;
};

}  // namespace kelv::ui
