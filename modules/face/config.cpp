#include "modules/face/config.h"

#include <kelv/owners.h>
#include <kelv/qzcapturer.h>
#include <sys/stat.h>

#include <cstring>
#include <list>
#include <mutex>
#include <string>

#include "modules/common/fields.h"
#include "script/value.h"

namespace kelv::face {

FaceConfig config{
    .detectMaxNum = 1,
    .detectMaxPixel = 512,
    .detectMinPixel = 100,
    .rgbDetectWidth = 800,
    .rgbDetectHeight = 1280,
    .nirDetectEnable = 0,
    .nirDetectWidth = 576,
    .nirDetectHeight = 800,
    .detectMaskEnable = 0,
    .trackMaxFrames = 5,
    .trackThreshold = 1,
    .trackFastEnable = 0,
    .headposeEnable = 1,
    .recgEnable = 1,
    .recgMaskEnable = 0,
    .recgFaceattrEnable = 0,
    .livingCheckEnable = 1,
    .livingColorEnable = 1,
    .livingYoloEnable = 0,
    .distanceEnable = 0,
    .xMap = {},
    .yMap = {},
    .rgbPath = "/dev/video3",
    .rgbFramewidth = 1280,
    .rgbFrameHeight = 800,
    .rgbRotation = 0,
    .rgbPreviewX = 0,
    .rgbPreviewY = 0,
    .rgbPreviewWidth = 800,
    .rgbPreviewHeight = 1280,
    .rgbPreviewRotation = 0,
    .nirPath = "/dev/video0",
    .nirFrameWidth = 800,
    .nirFrameHeight = 600,
    .nirRotation = 0,
    .rgbImageRead = rgb_capturer_image_read,
    .nirImageRead = nir_capturer_image_read,
    .imageDestroy = nir_rgb_capturer_image_destroy,
    .dbMax = 5000,
    .dbPath = "/app/data/vaza.db",
};

Settings settings;
std::atomic<int> rgb_capturer;
std::atomic<int> nir_capturer;

namespace {

using script::Text;
using script::Value;
using script::View;

constexpr char kCalibrationPath[] = "/etc/.cameraCalibration";

Immortal<std::list<std::string>> pathCopies;

std::mutex publishedMutex;
FlowSettings published;

void assign(int32_t& field, View value) { field = value.int32(); }
void assign(uint8_t& field, View value) { field = static_cast<uint8_t>(value.int32()); }
void assign(double& field, View value) { field = value.number(); }

template <size_t Size>
void assign(double (&field)[Size], View values) {
    for (size_t index = 0; index < Size; ++index) {
        if (const Value value = values.at(index); value.isPresent()) field[index] = value.number();
    }
}

void assign(const char*& path, View value) {
    const Text text = value.text();
    if (text && std::strcmp(path, text.data()) != 0) path = pathCopies->emplace_back(text.data()).c_str();
}

template <class Field>
void readOption(View options, const char* key, Field& field) {
    if (const Value value = options[key]; value.isPresent()) assign(field, value);
}

// An option's key is the name of its field.
#define READ_OPTION(owner, name) readOption(options, #name, (owner).name)

Text textOption(View options, const char* key) {
    const Value value = options[key];
    return value.isPresent() ? value.text() : Text();
}

void readRecord(View options, FaceConfig& record) {
    READ_OPTION(record, detectMaxNum);
    READ_OPTION(record, detectMaxPixel);
    READ_OPTION(record, detectMinPixel);
    READ_OPTION(record, rgbDetectWidth);
    READ_OPTION(record, rgbDetectHeight);
    READ_OPTION(record, nirDetectWidth);
    READ_OPTION(record, nirDetectHeight);
    READ_OPTION(record, detectMaskEnable);
    READ_OPTION(record, nirDetectEnable);
    READ_OPTION(record, trackMaxFrames);
    READ_OPTION(record, trackThreshold);
    READ_OPTION(record, trackFastEnable);
    READ_OPTION(record, headposeEnable);
    READ_OPTION(record, recgEnable);
    READ_OPTION(record, recgMaskEnable);
    READ_OPTION(record, recgFaceattrEnable);
    READ_OPTION(record, livingCheckEnable);
    READ_OPTION(record, livingColorEnable);
    READ_OPTION(record, livingYoloEnable);
    READ_OPTION(record, distanceEnable);
    READ_OPTION(record, xMap);
    READ_OPTION(record, yMap);
    READ_OPTION(record, rgbFramewidth);
    READ_OPTION(record, rgbFrameHeight);
    READ_OPTION(record, nirFrameWidth);
    READ_OPTION(record, nirFrameHeight);
    READ_OPTION(record, rgbRotation);
    READ_OPTION(record, nirRotation);
    READ_OPTION(record, rgbPath);
    READ_OPTION(record, nirPath);
    READ_OPTION(record, rgbPreviewX);
    READ_OPTION(record, rgbPreviewY);
    READ_OPTION(record, rgbPreviewWidth);
    READ_OPTION(record, rgbPreviewHeight);
    READ_OPTION(record, rgbPreviewRotation);
    READ_OPTION(record, dbMax);
    READ_OPTION(record, dbPath);
}

void readCalibration(View options, FaceConfig& record) {
    const Text given = textOption(options, "mapPath");
    const char* path = given ? given.data() : kCalibrationPath;
    if (const File file{std::fopen(path, "re")}) {
        mapUpdate(file.get(), &record);
    } else {
        std::printf("open %s fail!\n", path);
    }
}

void readSnapshotFolder(View options) {
    const Text given = textOption(options, "picPath");
    if (!given) return;
    glue::storeText(settings.picPath, given.data());
    struct stat status;
    if (stat(settings.picPath, &status) != 0 && mkdir(settings.picPath, 0777) != 0)
        std::puts("picPath create fail");
}

void readSettings(View options) {
    READ_OPTION(settings, score);
    READ_OPTION(settings, regScore);
    READ_OPTION(settings, livingScore);
    READ_OPTION(settings, gThumbnailHeight);
    READ_OPTION(settings, gThumbnailWidth);
    READ_OPTION(settings, recheckIntervalTime);
    READ_OPTION(settings, detectTimeoutTime);
}

double* calibrationValue(FaceConfig& record, std::string_view key) {
    for (const auto& [prefix, values] :
         {std::pair{"x_map_", std::span(record.xMap)}, {"y_map_", record.yMap}}) {
        for (size_t index = 0; index < values.size(); ++index) {
            if (key.find(prefix + std::to_string(index)) != key.npos) return &values[index];
        }
    }
    return nullptr;
}

}  // namespace

void publishSettings() {
    const std::scoped_lock lock(publishedMutex);
    published = {settings, config.livingCheckEnable != 0};
}

FlowSettings publishedSettings() {
    const std::scoped_lock lock(publishedMutex);
    return published;
}

}  // namespace kelv::face

using namespace kelv::face;

void updateConfig(JSContext* ctx, JSValueConst options, FaceConfig* record) {
    const View view(ctx, options);
    readRecord(view, *record);
    readCalibration(view, *record);
    readSnapshotFolder(view);
    readSettings(view);
}

void mapUpdate(std::FILE* file, FaceConfig* record) {
    char line[256];
    if (!std::fgets(line, sizeof line, file)) return;
    while (std::fgets(line, sizeof line, file)) {
        char* const equals = std::strchr(line, '=');
        if (!equals || equals[1] == '\0' || equals[1] == '=') continue;
        char* const value = equals + 1;
        value[std::strcspn(value, "=\r\n")] = '\0';
        if (double* target = calibrationValue(*record, {line, equals})) *target = std::strtod(value, nullptr);
    }
}

void freeConfig(JSContext*, FaceConfig* record) {
    pathCopies->remove_if([record](const std::string& copy) {
        const char* text = copy.c_str();
        return text != record->rgbPath && text != record->nirPath && text != record->dbPath;
    });
}

drv_image* rgb_capturer_image_read() { return kelv_m_capturer_read(rgb_capturer); }
drv_image* nir_capturer_image_read() { return kelv_m_capturer_read(nir_capturer); }

void nir_rgb_capturer_image_destroy(drv_image* image) {
    if (image) kelv_m_capturer_image_destroy(image);
}
