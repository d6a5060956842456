#pragma once

#include <functional>
#include <thread>

namespace kelv::sim {

// A library's own thread, which does its work once for each camera frame. The destructor waits for the frame
// in hand, and so does the exit of the process.
class FrameThread {
public:
    explicit FrameThread(std::function<void()> work);

private:
    std::jthread thread_;
};

}  // namespace kelv::sim
