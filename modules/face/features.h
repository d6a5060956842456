#pragma once

#include <kelv/drv_face.h>
#include <kelv/export.h>

#include <optional>
#include <string>
#include <vector>

// The driver's feature database. All but Match need the module lock.
namespace kelv::face {

// What an enrolment gives, besides the driver's own result.
enum Code {
    kInvalidArgument = -1,
    kNoDecoder = -2,
    kDecodingFailed = -5,
    kFlipFailed = -6,
    kNoImage = -7,
    kRecognitionFailed = -8,
    kNotOneFace = -9,
    kComparisonFailed = -10,
    kAlreadyRegistered = -11,
};

// The best match for a feature. A failed comparison, or a score that is no finite number, passes no
// threshold.
class Match {
public:
    explicit Match(const FaceFeature& feature);

    bool failed() const { return failed_; }
    const std::string& userId() const { return userId_; }
    float score() const { return score_.value_or(0); }

    // As floats: the driver's 0.6f lies above the double 0.6.
    bool exceeds(double threshold) const { return score_ && *score_ > static_cast<float>(threshold); }
    bool reaches(double threshold) const { return score_ && *score_ >= static_cast<float>(threshold); }

private:
    bool failed_;
    std::optional<float> score_;
    std::string userId_;
};

std::string encodeFeature(const FaceFeature& feature);  // base64; empty on failure
std::optional<FaceFeature> decodeFeature(std::string_view base64);

// Registers the feature unless somebody like it is already there.
int enrol(const char* userId, const FaceFeature& feature);
std::optional<std::string> identify(const FaceFeature& feature);

enum class SelectMode : int32_t { count = 1, list = 2, find = 3 };

// One walk over the database.
struct Selector {
    SelectMode mode;
    int32_t filled;
    std::vector<std::string>* ids;
    int32_t found;
    const char* wanted;
    int32_t total;
};

// `list` needs the ids to fill, and `find` the one that is wanted. Any other mode notes nothing.
const Selector& walk(SelectMode mode, std::vector<std::string>* ids = nullptr, const char* wanted = nullptr);
std::string listUsers();  // as JSON

}  // namespace kelv::face

extern "C" {
KELV_EXPORT extern kelv::face::Selector selector;
KELV_EXPORT int faceListSelectCb(const FaceSelectRecord* record, void* user);
}
