/*
 * Keeps face features by user id, in memory and in a file that is a bare array of entries, in the
 * same order. Opening reads the file, storing writes one entry in its place, and removing rewrites
 * the rest. A change goes to the file first and to memory only if that worked.
 */
#include "platform/sim/drv_face/database.h"

#include <fcntl.h>
#include <kelv/owners.h>

#include <algorithm>

#include "platform/sim/drv_face/markers.h"

namespace kelv::sim {
namespace {

using Entry = FaceDatabase::Entry;

Descriptor openFile(const std::string& path, int flags) {
    // O_CREAT makes a missing file, so a new database opens empty.
    return Descriptor(::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0600));
}

bool writeAt(const Descriptor& file, size_t index, std::span<const Entry> entries) {
    // Writing no entries succeeds if the file opened, as when the last user is removed.
    if (!file || entries.empty()) return static_cast<bool>(file);
    return pwrite(file.get(), entries.data(), entries.size_bytes(), index * sizeof(Entry)) ==
           static_cast<ssize_t>(entries.size_bytes());
}

}  // namespace

std::optional<FaceDatabase> FaceDatabase::open(const char* path) {
    const Descriptor file = openFile(path, O_RDWR);
    if (!file) return std::nullopt;
    FaceDatabase database;
    database.path_ = path;
    // Part of an entry at the file's end is ignored, and the next new entry is written over it.
    for (Entry entry; read(file.get(), &entry, sizeof entry) == sizeof entry;) {
        if (entry.userId[sizeof entry.userId - 1]) return std::nullopt;  // some other kind of file
        database.entries_.push_back(entry);
    }
    return database;
}

FaceCompareResult FaceDatabase::bestMatch(const FaceFeature& feature) const {
    FaceCompareResult best{};
    for (const Entry& entry : entries_) {
        // Only a higher score replaces the best, so the earliest of equals wins, and if none is
        // above 0 the user id stays empty.
        if (const float score = similarity(entry.feature, feature); score > best.score) {
            best.score = score;
            std::ranges::copy(entry.userId, best.userId);
        }
    }
    return best;
}

bool FaceDatabase::store(std::string_view userId, const FaceFeature& feature, int capacity) {
    Entry entry{{}, feature};
    // At least one zero must follow the id: indexOf compares it as a C string, and open() refuses
    // an entry that ends otherwise.
    if (userId.empty() || userId.size() >= sizeof entry.userId) return false;
    std::ranges::copy(userId, entry.userId);

    const size_t index = indexOf(userId);
    // The capacity limits new ids only. A known one is replaced even when the database is full.
    if (index == entries_.size() && std::ssize(entries_) >= capacity) return false;
    if (!writeAt(openFile(path_, O_WRONLY), index, {&entry, 1})) return false;
    // With 3 entries, a new id has index 3 and makes it 4, while a known one at index 1 leaves it
    // at 3.
    entries_.resize(std::max(entries_.size(), index + 1));
    entries_[index] = entry;
    return true;
}

bool FaceDatabase::remove(std::string_view userId) {
    const size_t index = indexOf(userId);
    if (index == entries_.size()) return false;
    // Works on a copy, so that a failed write leaves the entries in memory as they were.
    std::vector<Entry> rest = entries_;
    rest.erase(rest.begin() + index);
    return replaceAll(std::move(rest));
}

size_t FaceDatabase::indexOf(std::string_view userId) const {
    return std::ranges::find_if(entries_, [&](const Entry& entry) { return userId == entry.userId; }) -
           entries_.begin();
}

bool FaceDatabase::replaceAll(std::vector<Entry> entries) {
    // The draft is written in full and then renamed over the database in one step, so a failed
    // write leaves the old file whole.
    const std::string draft = path_ + ".new";
    if (!writeAt(openFile(draft, O_WRONLY | O_TRUNC), 0, entries) ||
        std::rename(draft.c_str(), path_.c_str()) != 0)
        return false;
    entries_ = std::move(entries);
    return true;
}

}  // namespace kelv::sim
