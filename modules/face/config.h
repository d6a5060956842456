#pragma once

#include <kelv/drv_face.h>
#include <kelv/export.h>
#include <quickjs.h>

#include <atomic>
#include <cstdio>

// The driver's record and the module's own settings. They last as long as the process, and change only by the
// keys that a script gives. Unless it says otherwise, everything here needs the module lock.
namespace kelv::face {

struct Settings {
    double score = 0.6;
    double regScore = 0.6;
    int32_t livingScore = 0;
    int32_t recheckIntervalTime = 5000;
    int32_t detectTimeoutTime = 1000;
    int32_t gThumbnailWidth = 134;
    int32_t gThumbnailHeight = 214;
    char picPath[200] = "";
};

extern FaceConfig config;
extern Settings settings;
extern std::atomic<int> rgb_capturer;
extern std::atomic<int> nir_capturer;

// The driver's threads never take the module lock, since deinit holds it while it waits for them. They work
// from a copy, in which they see a change whole or not at all.
struct FlowSettings : Settings {
    bool livingCheckEnable = true;
};

void publishSettings();
FlowSettings publishedSettings();  // on any thread

}  // namespace kelv::face

extern "C" {

// Runs the options' getters. The record refers to the module's own copies of the paths.
KELV_EXPORT void updateConfig(JSContext* ctx, JSValueConst options, FaceConfig* record);
// Reads the camera calibration: after a heading, lines such as "x_map_3=1.25".
KELV_EXPORT void mapUpdate(std::FILE* file, FaceConfig* record);
// Releases the copies that the record no longer refers to. Call it once the driver has been given the record.
KELV_EXPORT void freeConfig(JSContext* ctx, FaceConfig* record);

// For the driver's threads.
KELV_EXPORT drv_image* rgb_capturer_image_read();
KELV_EXPORT drv_image* nir_capturer_image_read();
KELV_EXPORT void nir_rgb_capturer_image_destroy(drv_image* image);
}
