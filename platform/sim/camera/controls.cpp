/*
 * Lets scripts put pictures before the cameras and read, write and draw picture files. The
 * functions check the script's arguments, leave the image work to the picture and camera code, and
 * report failure through an empty or false result. Pixels cross to and from the script as tightly
 * packed RGBA rows.
 */
#include "platform/sim/module/controls.h"

#include <cstring>

#include "platform/sim/camera/camera.h"

namespace kelv::sim {
namespace {

using script::Args;
using script::method;
using script::Value;

// "face" stands for both of the face cameras.
bool showPicture(const Args& args) {
    const script::Text name = args.text(0);
    // With no second argument there is no picture, which clears the camera. A path that can't be
    // read fails before a camera has changed.
    const auto picture = args[1].isPresent() ? readPicture(args.text(1).data()) : std::nullopt;
    if (args[1].isPresent() && !picture) return false;

    // All frames are rendered before the first is shown, so that the slow work does not come
    // between the changes of two cameras.
    std::vector<std::pair<Camera*, Camera::Frame>> changes;
    for (Camera& camera : Camera::all()) {
        if (name.view() == camera.name || (name.view() == "face" && camera.name != "barcode"))
            changes.emplace_back(&camera, picture ? camera.render(*picture) : nullptr);
    }
    for (const auto& [camera, frame] : changes) camera->show(frame);
    return !changes.empty();
}

bool writeQrCode(const Args& args) {
    const auto picture = drawQrCode(args.text(1).view());
    return picture && writeJpeg(args.text(0).data(), *picture);
}

std::optional<Value> readPictureControl(const Args& args) {
    const auto picture = readPicture(args.text(0).data());
    if (!picture) return std::nullopt;
    JSContext* ctx = args.context();
    Value result = Value::object(ctx);
    result.set("width", picture->width).set("height", picture->height);
    // The script gets its own copy of the pixels, since the picture is gone when this function
    // returns.
    result.set("rgba", Value(ctx, JS_NewArrayBufferCopy(ctx, picture->at(0, 0),
                                                        picture->stride() * picture->height)));
    return result;
}

bool writePicture(const Args& args) {
    const script::Text path = args.text(0);
    const int width = args[1]["width"].int32(), height = args[1]["height"].int32();
    // The limits are checked before the pixels are allocated, which bounds them to 8192 * 8192 * 4
    // bytes, or 256 MiB.
    if (std::min(width, height) < 1 || std::max(width, height) > Picture::kLongestSide) return false;

    Picture picture(width, height);
    const Value buffer = args[1]["rgba"];
    const auto rgba = buffer.bytes();
    // The size must match exactly, as the copy below takes its length from the script's buffer: a
    // 2x3 picture needs 24 bytes.
    if (rgba.size() != picture.pixels.size() * sizeof(Rgba)) return false;
    std::memcpy(picture.pixels.data(), rgba.data(), rgba.size());
    return writeJpeg(path.data(), picture);
}

const Controls controls{
    method<showPicture>("showPicture", 2),
    method<writeQrCode>("writeQrCode", 2),
    method<readPictureControl>("readPicture", 1),
    method<writePicture>("writePicture", 2),
};

}  // namespace
}  // namespace kelv::sim
