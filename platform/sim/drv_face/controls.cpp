/*
 * Lets scripts drive the simulated face library: draw photos, report faces, set compare results,
 * and read back track modes and the configuration. Script arrays and objects are converted to the
 * library's records on the way in, and its answers to script values on the way out.
 */
#include "platform/sim/module/controls.h"

#include <algorithm>
#include <cstring>

#include "platform/sim/drv_face/driver.h"
#include "platform/sim/drv_face/markers.h"

namespace kelv::sim {
namespace {

using script::Args;
using script::method;
using script::Value;
using script::View;

// Needs only push_back of the container, so it fills vectors and deques alike, in the array's
// order.
template <class Container, class Convert>
Container fromArray(View array, Convert convert) {
    Container items;
    for (int index = 0, length = array.length(); index < length; ++index)
        items.push_back(convert(array.at(index)));
    return items;
}

// As much of a string or an ArrayBuffer as fits.
template <class Field>
void copyInto(Field& field, View source) {
    // Kept in a variable because `bytes` below only views its characters.
    const script::Text text = source.isString() ? source.text() : script::Text();
    const auto bytes = text ? std::as_bytes(std::span(text.view())) : std::as_bytes(source.bytes());
    // A longer source is cut off at the field's size. A shorter one leaves the rest of the field
    // as it was, so callers start with a zeroed record.
    if (!bytes.empty()) std::memcpy(&field, bytes.data(), std::min(bytes.size(), sizeof field));
}

bool writePhoto(const Args& args) {
    const auto nameOf = [](View person) { return std::string(person.text().view()); };
    // A single name is treated as a list of one.
    const auto photo = drawPhoto(args[1].isArray() ? fromArray<std::vector<std::string>>(args[1], nameOf)
                                                   : std::vector{nameOf(args[1])});
    // The file is written only if the drawing succeeded.
    return photo && writeJpeg(args.text(0).data(), *photo);
}

FaceRecord faceOf(View given) {
    FaceRecord face{};
    face.id = given["id"].int32();
    for (int edge = 0; edge < 4; ++edge) face.rect_render[edge] = given["rect"].at(edge).int32();
    face.picture.is_living = given["isLiving"].int32();
    face.picture.living_score = given["livingScore"].int32();
    copyInto(face.picture.feature, given["feature"]);
    return face;
}

// method<> takes the function as a template argument, so the stage must be one too: each stage
// becomes a function of its own.
template <FaceStage Stage>
bool report(const Args& args) {
    return reportFaces(Stage, fromArray<std::vector<FaceRecord>>(args[0], faceOf));
}

FaceCompareResult matchOf(View given) {
    FaceCompareResult match{static_cast<float>(given["score"].number()), {}};
    copyInto(match.userId, given["userId"]);
    return match;
}

void setMatches(const Args& args) {
    setFaceMatches(fromArray<std::deque<FaceCompareResult>>(args[0], matchOf));
}

// Gives an [id, liveness, recognition] array for each change, in the order in which takeTrackModes
// hands them over.
Value trackModes(const Args& args) {
    Value changes = Value::array(args.context());
    for (const auto& [id, mode] : takeTrackModes()) {
        Value change = Value::array(args.context());
        change.setAt(0, id).setAt(1, mode.liveness).setAt(2, mode.recognition);
        // The present length is the next free index, so this appends.
        changes.setAt(changes.length(), change);
    }
    return changes;
}

std::optional<Value> faceConfig(const Args& args) {
    const auto config = lastFaceConfig();
    if (!config) return std::nullopt;
    JSContext* ctx = args.context();
    Value result = Value::object(ctx);
    // The script gets a copy of the record's raw bytes, which later changes to the configuration
    // can't touch. The paths are given again as strings, so that it needn't know their offsets.
    result.set("record", Value(ctx, JS_NewArrayBufferCopy(ctx, reinterpret_cast<const uint8_t*>(&*config),
                                                          sizeof *config)));
    result.set("rgbPath", config->rgbPath).set("nirPath", config->nirPath).set("dbPath", config->dbPath);
    return result;
}

const Controls controls{
    method<writePhoto>("writePhoto", 2),
    method<report<FaceStage::detection>>("reportDetectedFaces", 1),
    method<report<FaceStage::recognition>>("reportRecognisedFaces", 1),
    method<setMatches>("setFaceMatches", 1),
    method<trackModes>("takeTrackModes", 0),
    method<faceConfig>("faceConfig", 0),
};

}  // namespace
}  // namespace kelv::sim
