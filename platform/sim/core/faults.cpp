#include "platform/sim/core/faults.h"

#include <kelv/owners.h>

#include <map>
#include <mutex>
#include <string>

namespace kelv::sim {
namespace {

struct Call {
    int count = 0;
    int skip = 0;
    int failures = 0;
};

std::mutex mutex;

Call& callNamed(std::string_view name) {
    static Immortal<std::map<std::string, Call, std::less<>>> calls;
    const auto found = calls->find(name);
    return found != calls->end() ? found->second : (*calls)[std::string(name)];
}

}  // namespace

void failCall(std::string_view name, int times, int skip) {
    const std::scoped_lock lock(mutex);
    Call& call = callNamed(name);
    call.failures = times;
    call.skip = skip;
}

bool fails(std::string_view name) {
    const std::scoped_lock lock(mutex);
    Call& call = callNamed(name);
    ++call.count;
    if (call.skip > 0) {
        --call.skip;
        return false;
    }
    if (call.failures == 0) return false;
    if (call.failures > 0) --call.failures;
    return true;
}

int callCount(std::string_view name) {
    const std::scoped_lock lock(mutex);
    return callNamed(name).count;
}

}  // namespace kelv::sim
