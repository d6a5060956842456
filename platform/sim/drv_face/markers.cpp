#include "platform/sim/drv_face/markers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

namespace kelv::sim {
namespace {

constexpr int kCells = 16;
using Cells = std::array<float, kCells * kCells>;

// The two tones have one chroma, so a face is found by its colour and read by its brightness.
constexpr Rgba kLightSkin{240, 190, 150, 255};
constexpr Rgba kDarkSkin{150, 100, 60, 255};
constexpr Rgba kWall{200, 205, 210, 255};
constexpr int kSkinRedOverBlue = 28;
constexpr int kLeastContrast = 40;

void drawFace(Picture& photo, int left, int top, int cell, const std::string& name) {
    std::seed_seq seed(reinterpret_cast<const uint8_t*>(name.data()),
                       reinterpret_cast<const uint8_t*>(name.data()) + name.size());
    std::mt19937 random(seed);
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells / 2; ++column) {
            const Rgba tone = random() % 2 ? kLightSkin : kDarkSkin;
            for (const int place : {column, kCells - 1 - column})
                photo.fillSquare(left + place * cell, top + row * cell, cell, tone);
        }
    }
}

// Right and bottom lie just outside.
struct Box {
    int left, top, right, bottom;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

class Finder {
public:
    explicit Finder(const drv_image& image)
        : width_(image.width),
          height_(image.height),
          luma_(image.mplane.virt[0]),
          chroma_(image.mplane.virt[1]) {}

    bool isSkin(int x, int y) const {
        if (x < 0 || y < 0 || x >= (width_ & ~1) || y >= (height_ & ~1)) return false;
        const uint8_t* pair = chroma_ + y / 2 * width_ + (x & ~1);
        return pair[1] - pair[0] > kSkinRedOverBlue;
    }

    // Measures through the middle, away from the blur at the edges.
    Box boxAround(int x, int y) const {
        Box box{};
        for (int pass = 0; pass < 2; ++pass) {
            box.left = x - reach(x, y, -1, 0);
            box.right = x + reach(x, y, 1, 0) + 1;
            x = (box.left + box.right) / 2;
            box.top = y - reach(x, y, 0, -1);
            box.bottom = y + reach(x, y, 0, 1) + 1;
            y = (box.top + box.bottom) / 2;
        }
        return box;
    }

    std::optional<FaceFeature> read(const Box& box) const {
        Cells cells;
        for (int index = 0; index < kCells * kCells; ++index) {
            const int x = box.left + (2 * (index % kCells) + 1) * box.width() / (2 * kCells);
            const int y = box.top + (2 * (index / kCells) + 1) * box.height() / (2 * kCells);
            cells[index] = luma_[y * width_ + x];
        }
        const auto [darkest, lightest] = std::ranges::minmax(cells);
        if (lightest - darkest < kLeastContrast) return std::nullopt;
        for (float& cell : cells) cell = cell > (darkest + lightest) / 2 ? 1 : -1;
        return std::bit_cast<FaceFeature>(cells);
    }

private:
    int reach(int x, int y, int stepX, int stepY) const {
        int steps = 0;
        while (isSkin(x += stepX, y += stepY)) ++steps;
        return steps;
    }

    const int width_;
    const int height_;
    const uint8_t* const luma_;
    const uint8_t* const chroma_;
};

bool covers(const FaceRecord& face, int x, int y) {
    constexpr int kBlur = 4;
    const auto [left, top, right, bottom] = face.rect_render;
    return x >= left - kBlur && x < right + kBlur && y >= top - kBlur && y < bottom + kBlur;
}

}  // namespace

std::optional<Picture> drawPhoto(std::span<const std::string> people) {
    if (people.size() > 4) return std::nullopt;
    Picture photo(480, 640, kWall);
    const int place = photo.width / std::max<int>(people.size(), 1);
    const int cell = std::min(place * 4 / 5, photo.width / 2) / kCells;
    int left = (place - cell * kCells) / 2;
    for (const std::string& name : people) {
        drawFace(photo, left, (photo.height - cell * kCells) / 2, cell, name);
        left += place;
    }
    return photo;
}

std::vector<FaceRecord> findFaces(drv_image& image, int minWidth, int maxWidth) {
    constexpr int kSmallest = 2 * kCells;
    const Finder finder(image);
    std::vector<FaceRecord> faces;
    for (int y = 0; y < static_cast<int>(image.height); y += kSmallest / 2) {
        for (int x = 0; x < static_cast<int>(image.width); x += kSmallest / 2) {
            if (!finder.isSkin(x, y)) continue;
            if (std::ranges::any_of(faces, [&](const FaceRecord& face) { return covers(face, x, y); }))
                continue;
            const Box box = finder.boxAround(x, y);
            if (box.width() < std::max(minWidth, kSmallest) || box.width() > maxWidth ||
                box.height() < kSmallest)
                continue;
            const auto feature = finder.read(box);
            if (!feature) continue;

            FaceRecord& face = faces.emplace_back();
            std::ranges::copy(std::array{box.left, box.top, box.right, box.bottom}, face.rect_render);
            face.picture.image = &image;
            face.picture.feature = *feature;
            if (faces.size() == KELV_FACE_LIST_SIZE) return faces;
        }
    }
    return faces;
}

float similarity(const FaceFeature& one, const FaceFeature& other) {
    double product = 0, oneSquared = 0, otherSquared = 0;
    for (size_t index = 0; index < std::size(one.words); ++index) {
        const double a = std::bit_cast<float>(one.words[index]), b = std::bit_cast<float>(other.words[index]);
        product += a * b;
        oneSquared += a * a;
        otherSquared += b * b;
    }
    const double cosine = product / std::sqrt(oneSquared * otherSquared);
    return cosine > 0 ? cosine : 0;
}

}  // namespace kelv::sim
