#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Opens the terminals behind the byte channels. Their handles start at 1 and are never reused.
namespace kelv::sim {

// Puts the terminal into raw mode, and leaves its speed alone.
std::optional<int> openTty(const char* path);

struct Pty {
    int channel;
    std::string path;  // of the far end
};
std::optional<Pty> openPty();

bool closeTty(int channel);

inline void* channelHandle(int channel) { return reinterpret_cast<void*>(intptr_t{channel}); }

}  // namespace kelv::sim
