/*
 * Gives the imaging tests their leak-checking fixture, a check for failing calls, and a plain form
 * of images to compare. Images of either plane layout are copied into grids of Y, U and V values,
 * and expected results are worked out on those grids by simple index arithmetic, independently of
 * the library under test. Helpers that consume a raw result wrap it in an owner, so that it is
 * gone before the fixture counts what is left.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/sim/core/device.h"
#include "platform/sim/core/faults.h"
#include "platform/sim/memory/memory.h"
#include "tests/imaging/pictures.h"

namespace kelv::test {

// An overrun of a plane faults even inside libyuv, and no test may leave a frame or a descriptor behind.
class ImagingTest : public testing::Test {
protected:
    ImagingTest() { sim::guardContiguousBuffers(true); }
    // Members of a derived fixture are destroyed before this body runs, so images they own do not
    // count as leaks.
    ~ImagingTest() override {
        EXPECT_EQ(sim::contiguousBufferCount(), 0u);
        EXPECT_EQ(openDescriptors(), descriptors_);
    }

private:
    // Listing the directory opens a descriptor of its own, which is counted before and after alike
    // and so cancels out.
    static long openDescriptors() {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    }

    const long descriptors_ = openDescriptors();
};

inline bool isFailure(int result) { return result == -1; }
// Owning the result releases an image that came back against expectation, which would otherwise
// also show up as a leaked buffer.
inline bool isFailure(drv_image* result) { return !Image(result); }

template <class Call>
void expectFailure(Call call, const std::string& message) {
    // Capture ends before the checks, so their own output is not swallowed.
    testing::internal::CaptureStderr();
    const bool failed = isFailure(call());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.find(message) != log.npos) << log;
    // An empty message is found in any log, so this line is what demands silence in that case.
    EXPECT_EQ(log.empty(), message.empty()) << log;
}

// The call gives -1 or null, and logs the message; or nothing at all, for an empty one.
#define EXPECT_FAILS(call, message) \
    (testing::ScopedTrace(__FILE__, __LINE__, #call), expectFailure([&] { return call; }, message))

// An image's Y, U or V values, whichever way they are stored.
struct Grid {
    // Values are gathered row by row into a new grid, so the function may read the very grid that
    // the result is then assigned to.
    Grid(int w, int h, const std::function<uint8_t(int, int)>& valueAt) : width(w), height(h) {
        for (int i = 0; i < w * h; ++i) values.push_back(valueAt(i % w, i / w));
    }

    uint8_t at(int x, int y) const { return values.at(y * width + x); }
    bool operator==(const Grid&) const = default;

    friend void PrintTo(const Grid& grid, std::ostream* out) {
        *out << grid.width << 'x' << grid.height << testing::PrintToString(grid.values);
    }

    int width, height;
    Bytes values;
};

using Grids = std::vector<Grid>;
using Words = std::array<uint32_t, 3>;

inline Grids gridsOf(const drv_image* image) {
    if (!image) return {};
    const int width = image->width, height = image->height;
    const drv_mplane& planes = image->mplane;
    Grids grids{Grid(width, height, [&](int x, int y) { return planes.virt[0][y * width + x]; })};
    // NV12 holds U in even and V in odd bytes. At width 20, V at (3, 2) is byte 47 of plane 1, or
    // byte 23 of plane 2 in I420.
    for (const int which : {0, 1}) {
        grids.emplace_back(width / 2, height / 2, [&](int x, int y) {
            return planes.count == 2 ? planes.virt[1][y * width + 2 * x + which]
                                     : planes.virt[1 + which][y * (width / 2) + x];
        });
    }
    return grids;
}

// The same of a result, which it releases.
inline Grids take(drv_image* image) { return gridsOf(Image(image).get()); }

inline Grids mirrored(Grids grids) {
    for (Grid& grid : grids)
        grid = Grid(grid.width, grid.height, [&](int x, int y) { return grid.at(grid.width - 1 - x, y); });
    return grids;
}

inline Grids turned(Grids grids, int quarters) {
    for (; quarters > 0; --quarters) {
        // Each pass is a quarter turn clockwise: the top left value lands at x = height - 1, y =
        // 0, the top right.
        for (Grid& grid : grids)
            grid =
                Grid(grid.height, grid.width, [&](int x, int y) { return grid.at(y, grid.height - 1 - x); });
    }
    return grids;
}

inline Grids cropped(Grids grids, int left, int top, int width, int height) {
    for (Grid& grid : grids) {
        // Only the first grid, Y, has full resolution. For U and V a left of 4 becomes 2.
        const int step = &grid == &grids[0] ? 1 : 2;
        grid = Grid(width / step, height / step,
                    [&](int x, int y) { return grid.at(left / step + x, top / step + y); });
    }
    return grids;
}

// Makes each value a square of `factor` by `factor`, which no filter changes when it scales them back.
inline Image enlarged(const Grids& grids, int factor) {
    const int width = grids[0].width * factor, height = grids[0].height * factor;
    Image image = blankImage(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image->mplane.virt[0][y * width + x] = grids[0].at(x / factor, y / factor);
            // The parity of x picks U or V. With factor 2, x = 5 and y = 6 write V from (1, 1),
            // and Y from (2, 3).
            image->mplane.virt[1][y / 2 * width + x] = grids[1 + x % 2].at(x / 2 / factor, y / 2 / factor);
        }
    }
    return image;
}

inline int greatestDifference(const Bytes& a, const Bytes& b) {
    // No two bytes differ by 256, so a mismatch in size or a lack of data exceeds any tolerance.
    if (a.size() != b.size() || a.empty()) return 256;
    int greatest = 0;
    for (size_t i = 0; i < a.size(); ++i) greatest = std::max(greatest, std::abs(a[i] - b[i]));
    return greatest;
}

inline const char* scratchPath() {
    static const std::string path = sim::root() + "/picture";
    return path.c_str();
}

inline const char* saved(const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is used. Every call overwrites the same file.
    std::ofstream(scratchPath()).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return scratchPath();
}

}  // namespace kelv::test
