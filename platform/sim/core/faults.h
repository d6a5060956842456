#pragma once

#include <string_view>

// Lets a test make any call of a stand-in fail, by the call's name. Safe on any thread.
namespace kelv::sim {

inline constexpr int kAlways = -1;

// After `skip` more calls have passed, the next `times` fail. 0 times mends the call.
void failCall(std::string_view name, int times = 1, int skip = 0);

// Makes each call of that name take this much longer, so that a test can act while it is under way.
void delayCall(std::string_view name, int milliseconds);

// For the top of a stand-in's function: `if (sim::fails(__func__)) return -1;`. Counts the call too.
bool fails(std::string_view name);

int callCount(std::string_view name);

}  // namespace kelv::sim
