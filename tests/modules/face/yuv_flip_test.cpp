#include "modules/face/yuv_flip.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

int flip(yuv_image* image) {
    // Lazily, since no script engine is here.
    static void* const module =
        dlopen((std::getenv("KELV_BUILD_DIR") + std::string("/lib/kelv/face.so")).c_str(), RTLD_LAZY);
    if (!module) throw std::runtime_error(dlerror());
    return reinterpret_cast<decltype(&yuv_flip)>(dlsym(module, "yuv_flip"))(image);
}

uint8_t* bytes(std::string& text) { return reinterpret_cast<uint8_t*>(text.data()); }

TEST(YuvFlip, MirrorsRowsAndKeepsChromaPairsWhole) {
    struct Case {
        uint32_t format;
        int32_t width, height;
        std::string luma, chroma, flippedLuma, flippedChroma;
    };
    for (Case c : {Case{2, 4, 2, "12345678", "ABCD", "43218765", "CDAB"},
                   Case{3, 6, 2, "123456abcdef", "ABCDEF", "654321fedcba", "EFCDAB"},
                   Case{2, 4, 4, "0123456789abcdef", "ABCDEFGH", "32107654ba98fedc", "CDABGHEF"},
                   Case{2, -4, 2, "12345678", "ABCD", "12345678", "ABCD"}}) {
        yuv_image image{c.format, c.width, c.height, bytes(c.luma), bytes(c.chroma), nullptr, {}};
        EXPECT_EQ(flip(&image), 0);
        EXPECT_EQ(c.luma, c.flippedLuma);
        EXPECT_EQ(c.chroma, c.flippedChroma);
    }
}

TEST(YuvFlip, RefusesWhatItCannotMirror) {
    const auto expectRefused = [](yuv_image* image, const std::string& function, const std::string& message) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(flip(image), -1);
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(line.ends_with("|" + function + "()|\033[0;31merror\033[0m: " + message)) << line;
    };
    const auto withoutPlanes = [](uint32_t format, int32_t width, int32_t height) {
        return std::make_unique<yuv_image>(yuv_image{format, width, height, nullptr, nullptr, nullptr, {}});
    };
    expectRefused(nullptr, "yuv_flip", "parameter error, null pointer");
    expectRefused(withoutPlanes(1, 0, -1).get(), "yuv_flip", "input parameter (0, -1) error");
    expectRefused(withoutPlanes(1, 5, 2).get(), "yuv_flip", "width or height is odd, (5, 2) error");
    expectRefused(withoutPlanes(1, 4, 2).get(), "yuv_flip", "input color format(1) not support");
    expectRefused(withoutPlanes(2, 4, 2).get(), "yuv420sp_flip", "parameter error, null pointer");
}

}  // namespace
