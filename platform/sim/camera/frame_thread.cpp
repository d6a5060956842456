#include "platform/sim/camera/frame_thread.h"

#include <kelv/owners.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>

namespace kelv::sim {
namespace {

constexpr std::chrono::milliseconds kFramePeriod(40);

std::atomic<bool> exiting;
Immortal<std::shared_mutex> working;

// A script may end with the cameras on, and their work needs statics (ZXing's) and the device's folder. The
// main thread's own objects are destroyed before either goes.
struct PowerOff {
    ~PowerOff() {
        exiting = true;
        const std::scoped_lock lock(*working);
    }
};

void run(const std::stop_token& stop, const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock sleeping(mutex);
    while (!never.wait_for(sleeping, stop, kFramePeriod, [&] { return stop.stop_requested(); })) {
        const std::shared_lock lock(*working);
        if (!exiting) work();
    }
}

}  // namespace

FrameThread::FrameThread(std::function<void()> work) : thread_(run, std::move(work)) {
    if (gettid() == getpid()) {
        thread_local const PowerOff atExit;
    }
}

}  // namespace kelv::sim
