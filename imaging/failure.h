#pragma once

#include <memory>

#include "modules/common/log.h"

// `return FAIL("format", ...);` logs an error and gives -1, false or null, whichever the function returns.
#define FAIL(...) FAIL_IN(__func__, __VA_ARGS__)

// The same for a helper, whose lines carry the name of the function that it works for.
#define FAIL_IN(function, ...)                                                               \
    (::kelv::glue::writeLog(::kelv::glue::LogLevel::error, __LINE__, function, __VA_ARGS__), \
     ::kelv::imaging::Failure())

namespace kelv::imaging {

struct [[nodiscard]] Failure {
    operator int() const { return -1; }
    operator bool() const { return false; }

    template <class T>
    operator T*() const {
        return nullptr;
    }

    template <class T, class Release>
    operator std::unique_ptr<T, Release>() const {
        return nullptr;
    }
};

inline int status(bool succeeded) { return succeeded ? 0 : -1; }

}  // namespace kelv::imaging
