#pragma once

#include <cstdint>

namespace kelv::sim {

// From now on, a TCP channel to `port` of any host ends at `loopbackPort` of this machine. That lets several
// simulated devices each have a service of their own at one well-known port.
void divertTcpPort(uint16_t port, uint16_t loopbackPort);

}  // namespace kelv::sim
