#include "modules/face/features.h"

#include <kelv/common.h>
#include <kelv/owners.h>

#include <cmath>
#include <cstring>

#include "modules/common/fields.h"
#include "modules/face/config.h"
#include "modules/face/json.h"

kelv::face::Selector selector;

namespace kelv::face {
namespace {

bool reportsFailure(const Match& match) {
    if (match.failed()) std::puts("feature compare failed");
    return match.failed();
}

}  // namespace

Match::Match(const FaceFeature& feature) {
    FaceCompareResult result{};
    failed_ = kelv_drv_face_feature_compare(&feature, &result) < 0;
    if (failed_) return;
    if (std::isfinite(result.score)) score_ = result.score;
    userId_ = glue::textIn(result.userId);
}

std::string encodeFeature(const FaceFeature& feature) {
    const Malloced<char> text(kelv_base64_encode(reinterpret_cast<const uint8_t*>(&feature), sizeof feature));
    return text ? text.get() : "";
}

std::optional<FaceFeature> decodeFeature(std::string_view base64) {
    FaceFeature feature;
    size_t size = 0;
    const Malloced<uint8_t> bytes(base64.empty() ? nullptr
                                                 : kelv_base64_decode(base64.data(), base64.size(), &size));
    if (!bytes || size != sizeof feature) {
        std::puts("feature size is not 1024");
        return std::nullopt;
    }
    std::memcpy(&feature, bytes.get(), size);
    return feature;
}

int enrol(const char* userId, const FaceFeature& feature) {
    const Match match(feature);
    if (reportsFailure(match)) return kComparisonFailed;
    if (match.exceeds(settings.regScore)) {
        std::printf("compare score is: %f higher than %f\n", match.score(), settings.regScore);
        return kAlreadyRegistered;
    }
    return kelv_drv_face_features_register(userId, &feature);
}

std::optional<std::string> identify(const FaceFeature& feature) {
    const Match match(feature);
    if (reportsFailure(match)) return std::nullopt;
    if (match.reaches(settings.score)) return match.userId();
    std::printf("compare score is: %f lower than %f\n", match.score(), settings.score);
    return std::nullopt;
}

const Selector& walk(SelectMode mode, std::vector<std::string>* ids, const char* wanted) {
    selector = {mode, 0, ids, 0, wanted, 0};
    kelv_drv_face_face_feature_select(faceListSelectCb, &selector);
    selector.ids = nullptr;
    selector.wanted = nullptr;
    return selector;
}

std::string listUsers() {
    std::vector<std::string> ids;
    JsonWriter json;
    json.beginObject().key("total").integer(walk(SelectMode::list, &ids).total).key("userIds").beginArray();
    for (const std::string& id : ids) json.text(id);
    return json.endArray().endObject().take();
}

}  // namespace kelv::face

int faceListSelectCb(const FaceSelectRecord* record, void* user) {
    using namespace kelv;
    using namespace kelv::face;
    auto& state = *static_cast<Selector*>(user);
    switch (state.mode) {
        case SelectMode::list:
            if (state.filled < config.dbMax) {
                state.ids->emplace_back(glue::textIn(record->userId));
                ++state.filled;
            }
            [[fallthrough]];
        case SelectMode::count:
            state.total = record->total;
            break;
        case SelectMode::find:
            if (glue::textIn(record->userId) == state.wanted) state.found = 1;
            break;
    }
    return 0;
}
