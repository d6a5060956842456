// faceClass: face recognition, its feature database and the display's power. Every object works the same
// driver.

#include <kelv/drv_display.h>

#include <mutex>

#include "modules/common/class_record.h"
#include "modules/common/queue.h"
#include "modules/face/config.h"
#include "modules/face/features.h"
#include "modules/face/photo.h"
#include "modules/face/recognition.h"
#include "modules/face/tracks.h"

namespace kelv::face {
namespace {

using script::Args;
using script::method;
using script::Text;
using script::Value;

// Recursive, because converting an argument or reading an option can run script code that comes back here.
std::recursive_mutex face_mutex;

JSContext* loadingContext;

template <auto Function>
JSValue callLocked(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
    const std::scoped_lock lock(face_mutex);
    return script::native<Function>(ctx, self, argc, argv);
}

template <auto Function>
constexpr JSCFunctionListEntry lockedMethod(const char* name, int length) {
    return method(name, length, callLocked<Function>);
}

// Starting, stopping and configuring

bool reportStep(int number, const char* call, int result) {
    std::printf("%d.%s:%d\n", number, call, result);
    if (result < 0) std::printf("%s fail\n", call);
    return result >= 0;
}

bool startDriver() {
    return reportStep(2, "kelv_drv_face_init", kelv_drv_face_init(&config)) &&
           reportStep(3, "kelv_drv_face_detection_callback_register",
                      kelv_drv_face_detection_callback_register("face_detection", face_detection, nullptr)) &&
           reportStep(
               4, "kelv_drv_face_recognition_callback_register",
               kelv_drv_face_recognition_callback_register("face_recognition", face_recognition, nullptr));
}

bool init(const Args& args) {
    rgb_capturer = args.int32(1);
    nir_capturer = args.int32(2);
    updateConfig(args.context(), args[0].raw(), &config);
    std::puts("1.updateConfig");
    config.livingColorEnable = 1;
    config.livingCheckEnable = 1;
    publishSettings();
    const bool started = startDriver();
    freeConfig(args.context(), &config);
    return started;
}

bool deinit() {
    kelv_drv_face_deinit();
    return true;
}

bool faceUpdateConfig(const Args& args) {
    updateConfig(args.context(), args[0].raw(), &config);
    publishSettings();
    kelv_drv_face_update_config(&config);
    freeConfig(args.context(), &config);
    return true;
}

bool setRecgMode(const Args& args) {
    recg_mode = args.int32(0);
    return true;
}

bool detectSetEnable(const Args& args) { return kelv_drv_face_set_pause(args.int32(0) != 0) >= 0; }

// The database

int registerPhoto(const Args& args) {
    const Text userId = args.text(0), path = args.text(1);
    return userId && path ? registerFaceByPicFile(userId.data(), path.data()) : kInvalidArgument;
}

int addFaceFeatures(const Args& args) {
    const Text userId = args.text(0);
    const auto feature = decodeFeature(args.text(1).view());
    return userId && feature ? enrol(userId.data(), *feature) : kInvalidArgument;
}

bool deleteFaceFeatures(const Args& args) {
    const Text userId = args.text(0);
    return userId && kelv_drv_face_features_unregister(userId.data()) >= 0;
}

Value selectFaceFeatures(const Args& args) {
    const auto result = [ctx = args.context()](auto value) {
        return Value(ctx, script::toScript(ctx, value));
    };
    const auto mode = static_cast<SelectMode>(args.int32(0));
    switch (mode) {
        case SelectMode::count:
            return result(walk(mode).total);
        case SelectMode::list:
            return result(listUsers());
        case SelectMode::find:
            const Text userId = args.text(1);
            return result(userId && walk(mode, nullptr, userId.data()).found);
    }
    walk(mode);
    return result(nullptr);
}

bool faceFeaturesClean() { return kelv_drv_face_features_clean() >= 0; }

std::optional<std::string> faceFeatureCompare(const Args& args) {
    const auto feature = decodeFeature(args.text(0).view());
    return feature ? identify(*feature) : std::nullopt;
}

// The display and the light

template <int (*Get)(int*)>
std::optional<int> levelOrNull() {
    int level = 0;
    return Get(&level) >= 0 ? std::optional(level) : std::nullopt;
}

bool setDisplayBacklight(const Args& args) { return kelv_drv_display_set_backlight(args.int32(0)) >= 0; }

int getEnableStatus() {
    uint8_t status = 0;
    kelv_drv_display_get_enable_status(&status);
    return status;
}

bool setEnableStatus(const Args& args) { return kelv_drv_display_set_enable_status(args[0].truthy()) == 0; }

Value getPowerMode(const Args& args) {
    int mode = 0;
    const bool known = kelv_drv_display_get_power_mode(&mode) == 0;
    return {args.context(), known ? JS_NewInt32(args.context(), mode) : JS_UNDEFINED};
}

bool setPowerMode(const Args& args) { return kelv_drv_display_set_power_mode(args.int32(0)) == 0; }

using Queue = glue::QueueMethods<kFaceQueue>;

constexpr JSCFunctionListEntry kMethods[] = {
    lockedMethod<init>("init", 4),
    lockedMethod<deinit>("deinit", 0),
    method<takeTrackText>("getTrackingBox", 0),
    lockedMethod<setRecgMode>("setRecgMode", 1),
    lockedMethod<detectSetEnable>("detectSetEnable", 1),
    lockedMethod<faceUpdateConfig>("faceUpdateConfig", 1),
    method<resetFaceStatus>("resetFaceStatus", 1),
    lockedMethod<registerPhoto>("registerFaceByPicFile", 2),
    lockedMethod<addFaceFeatures>("addFaceFeatures", 2),
    lockedMethod<deleteFaceFeatures>("deleteFaceFeatures", 1),
    lockedMethod<selectFaceFeatures>("selectFaceFeatures", 1),
    lockedMethod<faceFeaturesClean>("faceFeaturesClean", 0),
    lockedMethod<faceFeatureCompare>("faceFeatureCompare", 1),
    lockedMethod<levelOrNull<kelv_drv_display_get_backlight>>("getDisplayBacklight", 0),
    lockedMethod<setDisplayBacklight>("setDisplayBacklight", 1),
    lockedMethod<getEnableStatus>("getEnableStatus", 0),
    lockedMethod<setEnableStatus>("setEnableStatus", 1),
    lockedMethod<getPowerMode>("getPowerMode", 0),
    lockedMethod<setPowerMode>("setPowerMode", 1),
    lockedMethod<levelOrNull<kelv_drv_face_get_environment_brightness>>("getEnvBrightness", 0),
    Queue::receive,
    Queue::isEmpty,
};

}  // namespace
}  // namespace kelv::face

KELV_EXPORT js_class_record faceClass = kelv::glue::plainClass<faceClass>("faceClass", kelv::face::kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    kelv::face::loadingContext = ctx;
    return kelv::glue::createModule<faceClass>(ctx, name);
}
