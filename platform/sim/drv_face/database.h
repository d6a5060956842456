#pragma once

#include <kelv/drv_face.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelv::sim {

// The face driver's database: a file of fixed-size entries, one for each user. A change that cannot be
// written is not made.
class FaceDatabase {
public:
    struct Entry {
        char userId[KELV_FACE_USER_ID_SIZE];
        FaceFeature feature;
    };

    // Creates the file if there is none.
    static std::optional<FaceDatabase> open(const char* path);

    const std::string& path() const { return path_; }
    std::span<const Entry> entries() const { return entries_; }
    FaceCompareResult bestMatch(const FaceFeature& feature) const;

    // Replaces the feature of a user who is already there.
    bool store(std::string_view userId, const FaceFeature& feature, int capacity);
    bool remove(std::string_view userId);
    bool clear() { return replaceAll({}); }

private:
    size_t indexOf(std::string_view userId) const;  // the count of entries when there is none
    bool replaceAll(std::vector<Entry> entries);

    std::string path_;
    std::vector<Entry> entries_;
};

}  // namespace kelv::sim
