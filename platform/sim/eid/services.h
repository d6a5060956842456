#pragma once

#include <optional>
#include <span>
#include <string>

// The servers that the eID library talks to, on loopback. They have threads of their own, since the script's
// thread waits for them.
namespace kelv::sim {

// Starts them once, and gives the URL that activates a device.
std::optional<std::string> startIdentityServices();

// Seals an identity, or unseals it. No cipher: enough to tell whether the bytes have been to the service.
void toggleSeal(std::span<char> identity);

}  // namespace kelv::sim
