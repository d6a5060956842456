#include "modules/common/log.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>

namespace kelv::glue {

uint64_t log_now_ms() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

void writeLog(LogLevel level, int line, const char* function, const char* format, ...) {
    static constexpr const char* kWords[] = {"\033[0;31merror\033[0m", "\033[1;33mwarn\033[0m",
                                             "\033[0;32minfo\033[0m"};
    const unsigned long long now = log_now_ms();

    flockfile(stderr);
    std::fprintf(stderr, "[%12llu.%03llu]: %d|%s()|%s: ", now / 1000, now % 1000, line, function,
                 kWords[static_cast<int>(level)]);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    funlockfile(stderr);
}

}  // namespace kelv::glue
