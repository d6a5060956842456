/*
 * Keeps a record for each call name: how often it ran, how many calls to let pass, how many to
 * fail and how long to wait. The simulated functions ask fails() on entry, which uses up the
 * settings that failCall and delayCall left there. One mutex guards all records.
 */
#include "platform/sim/core/faults.h"

#include <kelv/owners.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace kelv::sim {
namespace {

struct Call {
    int count = 0;
    int skip = 0;
    int failures = 0;
    std::chrono::milliseconds delay{};

    bool nextFails() {
        ++count;
        if (skip > 0) {
            --skip;
            return false;
        }
        if (failures == 0) return false;
        // A negative number, such as kAlways, is not counted down, so the call fails until it is
        // set anew.
        if (failures > 0) --failures;
        return true;
    }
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

void delayCall(std::string_view name, int milliseconds) {
    const std::scoped_lock lock(mutex);
    callNamed(name).delay = std::chrono::milliseconds(milliseconds);
}

bool fails(std::string_view name) {
    std::unique_lock lock(mutex);
    Call& call = callNamed(name);
    const bool failed = call.nextFails();
    const auto delay = call.delay;
    // Unlocked before the wait, so that a delayed call holds up neither other calls nor a change
    // of the settings.
    lock.unlock();
    std::this_thread::sleep_for(delay);
    return failed;
}

int callCount(std::string_view name) {
    const std::scoped_lock lock(mutex);
    return callNamed(name).count;
}

}  // namespace kelv::sim
