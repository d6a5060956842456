#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The pictures that are held before the simulated cameras.
namespace kelv::sim {

using Rgba = std::array<uint8_t, 4>;

struct Picture {
    static constexpr int kLongestSide = 8192;

    Picture(int columns, int rows, Rgba colour = {})
        : width(columns), height(rows), pixels(static_cast<size_t>(columns) * rows, colour) {}

    uint8_t* at(int x, int y) { return pixels[y * width + x].data(); }
    const uint8_t* at(int x, int y) const { return pixels[y * width + x].data(); }
    int stride() const { return width * sizeof(Rgba); }
    void fillSquare(int left, int top, int side, Rgba colour);

    int width;
    int height;
    std::vector<Rgba> pixels;
};

// JPEG or PNG. None for a file that is damaged in any way.
std::optional<Picture> readPicture(const char* path);
bool writeJpeg(const char* path, const Picture& picture);

// None when the data is too long for a QR code.
std::optional<Picture> drawQrCode(std::string_view data);

}  // namespace kelv::sim
