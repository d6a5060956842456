// The face driver. For each frame its thread pulls an image from both cameras, finds the faces in the colour
// one, and takes a face for living when the infrared one shows it too.

#include "platform/sim/drv_face/driver.h"

#include <kelv/owners.h>

#include <algorithm>
#include <climits>
#include <future>
#include <mutex>

#include "platform/sim/camera/frame_thread.h"
#include "platform/sim/core/faults.h"
#include "platform/sim/drv_face/database.h"
#include "platform/sim/drv_face/markers.h"

using namespace kelv::sim;

namespace {

constexpr float kSamePerson = 0.9f;
constexpr size_t kModeChangesKept = 64;

using Faces = std::vector<FaceRecord>;
using Image = std::unique_ptr<drv_image, void (*)(drv_image*)>;

void fill(FaceResultList& list, std::span<const FaceRecord> faces) {
    list.count = faces.size();
    std::copy_n(faces.begin(), std::min(faces.size(), std::size(list.faces)), list.faces);
}

struct Listener {
    void report(std::span<const FaceRecord> faces) const {
        FaceResultList list;
        fill(list, faces);
        if (callback) callback(&list, user);
    }

    FaceListCallback callback = nullptr;
    void* user = nullptr;
};

// What a frame's work needs. It takes a copy, so as to call out without the lock.
struct Setup {
    Image colourImage() const { return {config.rgbImageRead(), config.imageDestroy}; }
    Image infraredImage() const { return {config.nirImageRead(), config.imageDestroy}; }

    FaceConfig config;
    bool detecting = true;
    Listener detection{};
    Listener recognition{};
};

// A track lasts for as long as its face is in every frame.
struct Track {
    int32_t id;
    FaceFeature feature;
    FaceProcessMode mode{1, 1};
};

// Exists from init to deinit.
struct Driver {
    // Gives the faces their ids and liveness, and returns those to recognise.
    Faces track(Faces& faces, const Faces& infrared) {
        std::vector<Track> lost = std::exchange(tracks, {});
        Faces toRecognise;
        for (FaceRecord& face : faces) {
            const auto isSame = [&](const FaceFeature& other) {
                return similarity(face.picture.feature, other) > kSamePerson;
            };
            if (const auto known = std::ranges::find_if(lost, isSame, &Track::feature); known != lost.end()) {
                tracks.push_back(*known);
                lost.erase(known);
            } else {
                tracks.push_back({++lastTrackId, face.picture.feature});
            }
            face.id = tracks.back().id;
            face.picture.is_living = std::ranges::any_of(
                infrared, [&](const FaceRecord& seen) { return isSame(seen.picture.feature); });
            face.picture.living_score = face.picture.is_living ? 100 : 0;
            if (tracks.back().mode.recognition && setup.config.recgEnable) toRecognise.push_back(face);
        }
        return toRecognise;
    }

    Setup setup;
    FaceDatabase database;
    std::vector<Track> tracks{};
    int brightness = 0;
    // Goes on across restarts: the caller may still remember the earlier tracks.
    static inline int32_t lastTrackId = 0;
};

struct State {
    std::mutex mutex;
    std::optional<Driver> driver;
    std::optional<FaceConfig> lastConfig;
    std::deque<FaceCompareResult> matches;
    std::deque<TrackModeChange> modeChanges;
};

kelv::Immortal<State> state;
kelv::Immortal<std::optional<FrameThread>> thread;

// 0 when the driver runs, `action` succeeds and the call is not one to fail.
template <class Action>
int withDriver(const char* call, Action action) {
    if (fails(call)) return -1;
    const std::scoped_lock lock(state->mutex);
    return state->driver && action(*state->driver) ? 0 : -1;
}

std::optional<Setup> currentSetup() {
    const std::scoped_lock lock(state->mutex);
    return state->driver ? std::optional(state->driver->setup) : std::nullopt;
}

// From 0 to 255, over a sample of the pixels.
int meanBrightness(const drv_image& image) {
    constexpr uint32_t kStep = 257;
    uint32_t sum = 0, count = 0;
    for (; count * kStep < image.mplane.size[0]; ++count) sum += image.mplane.virt[0][count * kStep];
    return sum / count;
}

void processFrame() {
    const Setup setup = *currentSetup();
    const Image colour = setup.colourImage(), infrared = setup.infraredImage();
    if (!colour) return;

    Faces faces = findFaces(*colour, setup.config.detectMinPixel, setup.config.detectMaxPixel);
    faces.resize(setup.detecting ? std::clamp<int>(setup.config.detectMaxNum, 0, faces.size()) : 0);
    const Faces warm = infrared && !faces.empty() ? findFaces(*infrared, 0, INT_MAX) : Faces();

    std::unique_lock lock(state->mutex);
    state->driver->brightness = meanBrightness(*colour);
    const Faces toRecognise = state->driver->track(faces, warm);
    lock.unlock();
    setup.detection.report(faces);
    setup.recognition.report(toRecognise);
}

void stop() {
    thread->reset();
    const std::scoped_lock lock(state->mutex);
    state->driver.reset();
}

int listen(const char* call, Listener Setup::*stage, Listener listener) {
    return withDriver(call, [&](Driver& driver) { return (driver.setup.*stage = listener).callback; });
}

}  // namespace

bool kelv::sim::reportFaces(FaceStage stage, std::span<const FaceRecord> faces) {
    const auto setup = currentSetup();
    if (!setup) return false;
    const Listener listener = stage == FaceStage::detection ? setup->detection : setup->recognition;
    std::async(std::launch::async, [&] {
        const Image image = setup->colourImage();
        Faces pictured(faces.begin(), faces.end());
        for (FaceRecord& face : pictured) face.picture.image = image.get();
        listener.report(pictured);
    }).get();
    return listener.callback;
}

void kelv::sim::setFaceMatches(std::deque<FaceCompareResult> matches) {
    const std::scoped_lock lock(state->mutex);
    state->matches = std::move(matches);
}

std::deque<TrackModeChange> kelv::sim::takeTrackModes() {
    const std::scoped_lock lock(state->mutex);
    return std::exchange(state->modeChanges, {});
}

std::optional<FaceConfig> kelv::sim::lastFaceConfig() {
    const std::scoped_lock lock(state->mutex);
    return state->lastConfig;
}

int kelv_drv_face_init(FaceConfig* config) {
    stop();
    auto database = fails(__func__) ? std::nullopt : FaceDatabase::open(config->dbPath);
    const std::scoped_lock lock(state->mutex);
    state->lastConfig = *config;
    if (!database) return -1;
    state->driver = Driver{{*config}, std::move(*database)};
    thread->emplace(processFrame);
    return 0;
}

int kelv_drv_face_update_config(FaceConfig* config) {
    {
        const std::scoped_lock lock(state->mutex);
        state->lastConfig = *config;
    }
    return withDriver(__func__, [&](Driver& driver) {
        driver.setup.config = *config;
        if (driver.database.path() == config->dbPath) return true;
        auto database = FaceDatabase::open(config->dbPath);
        if (database) driver.database = std::move(*database);
        return database.has_value();
    });
}

void kelv_drv_face_deinit() {
    fails(__func__);
    stop();
}

int kelv_drv_face_detection_callback_register(const char*, FaceListCallback callback, void* user) {
    return listen(__func__, &Setup::detection, {callback, user});
}

int kelv_drv_face_recognition_callback_register(const char*, FaceListCallback callback, void* user) {
    return listen(__func__, &Setup::recognition, {callback, user});
}

// 1 detects and 0 does not, as the scripts' detectSetEnable suggests.
int kelv_drv_face_set_pause(uint8_t value) {
    return withDriver(__func__, [&](Driver& driver) {
        driver.setup.detecting = value;
        return value <= 1;
    });
}

int kelv_drv_face_set_face_process_mode(int32_t id, const FaceProcessMode* mode) {
    return withDriver(__func__, [&](Driver& driver) {
        state->modeChanges.push_back({id, *mode});
        if (state->modeChanges.size() > kModeChangesKept) state->modeChanges.pop_front();
        const auto track = std::ranges::find(driver.tracks, id, &Track::id);
        if (track != driver.tracks.end()) track->mode = *mode;
        return track != driver.tracks.end();
    });
}

int kelv_drv_face_get_environment_brightness(int* brightness) {
    return withDriver(__func__, [&](Driver& driver) {
        *brightness = driver.brightness;
        return true;
    });
}

int kelv_drv_face_get_recognition_info_by_image(drv_image* image, FaceResultList* list) {
    const drv_mplane& planes = image->mplane;
    const uint32_t pixels = image->width * image->height;
    if (fails(__func__) || !currentSetup() || image->type != 1 || planes.count != 2 || !planes.phys[0] ||
        !planes.phys[1] || planes.size[0] < pixels || planes.size[1] < pixels / 2) {
        return -1;
    }
    fill(*list, findFaces(*image, 0, INT_MAX));
    return 0;
}

// A comparison that is made to fail still fills the result, which nobody may trust.
int kelv_drv_face_feature_compare(const FaceFeature* feature, FaceCompareResult* result) {
    const bool failed = fails(__func__);
    const std::scoped_lock lock(state->mutex);
    if (!state->driver) return -1;
    if (state->matches.empty()) {
        *result = state->driver->database.bestMatch(*feature);
    } else {
        *result = state->matches.front();
        state->matches.pop_front();
    }
    return failed ? -1 : 0;
}

int kelv_drv_face_features_register(const char* user_id, const FaceFeature* feature) {
    const auto store = [&](Driver& driver) {
        return driver.database.store(user_id, *feature, driver.setup.config.dbMax);
    };
    // A code of its own, which the module's cannot be taken for.
    return withDriver(__func__, store) < 0 ? -20 : 0;
}

int kelv_drv_face_features_unregister(const char* user_id) {
    return withDriver(__func__, [&](Driver& driver) { return driver.database.remove(user_id); });
}

int kelv_drv_face_features_clean() {
    return withDriver(__func__, [](Driver& driver) { return driver.database.clear(); });
}

int kelv_drv_face_face_feature_select(FaceSelectCallback callback, void* user) {
    return withDriver(__func__, [&](Driver& driver) {
        FaceSelectRecord record{};
        record.total = driver.database.entries().size();
        for (const FaceDatabase::Entry& entry : driver.database.entries()) {
            std::ranges::copy(entry.userId, record.userId);
            callback(&record, user);
        }
        return true;
    });
}
