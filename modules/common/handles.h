#pragma once

#include <climits>
#include <map>
#include <memory>

namespace kelv::glue {

// The open objects that scripts know by number. Numbers start at 1 and are never reused, so a stale one finds
// nothing. Whoever found an object shares it, and may go on using it after script code has closed it.
// Takes no lock.
template <class T>
class Handles {
public:
    // 0 once the numbers have run out.
    int add(std::shared_ptr<T> object) {
        if (last_ == INT_MAX) return 0;
        objects_.emplace(++last_, std::move(object));
        return last_;
    }

    std::shared_ptr<T> find(int handle) const {
        const auto found = objects_.find(handle);
        return found == objects_.end() ? nullptr : found->second;
    }

    std::shared_ptr<T> remove(int handle) {
        auto entry = objects_.extract(handle);
        return entry ? std::move(entry.mapped()) : nullptr;
    }

    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    std::map<int, std::shared_ptr<T>> objects_;
    int last_ = 0;
};

}  // namespace kelv::glue
