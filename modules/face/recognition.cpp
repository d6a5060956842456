#include "modules/face/recognition.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>

#include "modules/common/queue.h"
#include "modules/face/features.h"
#include "modules/face/json.h"
#include "modules/face/snapshot.h"
#include "modules/face/tracks.h"

namespace kelv::face {

std::atomic<int32_t> recg_mode;

namespace {

std::mutex trackMutex;
Immortal<std::optional<std::string>> track_text;

enum class Outcome { pending, matched, timedOut };

struct Verdict {
    const FaceRecord& face;
    Match match;
    Outcome outcome = Outcome::pending;
    std::string fileName{};
};

std::span<const FaceRecord> facesOf(const FaceResultList* list) {
    if (!list) return {};
    return {list->faces, static_cast<size_t>(std::clamp<int32_t>(list->count, 0, KELV_FACE_LIST_SIZE))};
}

JsonWriter beginText(const char* type) {
    JsonWriter json;
    json.beginObject().key("type").text(type).key("faces").beginArray();
    return json;
}

std::string trackText(std::span<const FaceRecord> faces) {
    JsonWriter json = beginText("track");
    for (const FaceRecord& face : faces) {
        json.beginObject().key("id").integer(face.id).key("is_living").integer(face.picture.is_living);
        json.key("rect_render").beginArray();
        for (const int32_t edge : face.rect_render) json.integer(edge);
        json.endArray().endObject();
    }
    return json.endArray().endObject().take();
}

std::string resultText(std::span<const Verdict> verdicts, bool registering) {
    JsonWriter json = beginText(registering ? "register" : "compare");
    for (const auto& [face, match, outcome, fileName] : verdicts) {
        json.beginObject().key("id").integer(face.id);
        json.key("userId").text(match.userId()).key("score").decimal(match.score());
        json.key("livingScore")
            .integer(face.picture.living_score)
            .key("isLiving")
            .integer(face.picture.is_living);
        json.key("feature").text(encodeFeature(face.picture.feature));
        if (outcome != Outcome::pending) {
            if (!registering) json.key("result").boolean(outcome == Outcome::matched);
            json.key("fileName").text(fileName);
        }
        json.endObject();
    }
    return json.endArray().endObject().take();
}

bool passesLiveness(const FacePicture& picture, const FlowSettings& current) {
    return !current.livingCheckEnable || (picture.is_living && picture.living_score > current.livingScore);
}

Verdict judge(const FaceRecord& face, size_t position, bool registering, const FlowSettings& current) {
    Verdict verdict{face, Match(face.picture.feature)};
    if (!registering && verdict.match.exceeds(current.score) && passesLiveness(face.picture, current)) {
        verdict.outcome = Outcome::matched;
    } else if (hasTimedOut(position, face.id, current)) {
        verdict.outcome = Outcome::timedOut;
    } else {
        return verdict;
    }
    pause_recognition(face.id);
    forgetFirstSeen(position, face.id);
    save_picture(&face.picture, registering);
    verdict.fileName = pic_file_name;
    return verdict;
}

std::optional<std::string> replaceTrackText(std::optional<std::string> text) {
    const std::scoped_lock lock(trackMutex);
    return std::exchange(*track_text, std::move(text));
}

}  // namespace

int face_detection(const FaceResultList* list, void*) {
    const auto faces = facesOf(list);
    if (faces.empty()) return 0;
    replaceTrackText(trackText(faces));
    resumeDueTracks(publishedSettings());
    return 0;
}

int face_recognition(const FaceResultList* list, void*) {
    const bool registering = recg_mode != 0;
    const FlowSettings current = publishedSettings();
    std::vector<Verdict> verdicts;
    for (const FaceRecord& face : facesOf(list))
        verdicts.push_back(judge(face, verdicts.size(), registering, current));

    if (std::ranges::any_of(verdicts,
                            [](const Verdict& verdict) { return verdict.outcome != Outcome::pending; }))
        msgPush(kFaceQueue, strdup(resultText(verdicts, registering).c_str()));
    return 0;
}

std::optional<std::string> takeTrackText() { return replaceTrackText(std::nullopt); }

}  // namespace kelv::face
