#pragma once

#include <kelv/channel_udp.h>

namespace kelv::sim {

// The record that the latest create or set-config call was given, whether or not it succeeded.
kelv_udp_config lastUdpConfig();
// How many datagrams this process's receive threads have finished handing over.
int udpDatagramCount();

}  // namespace kelv::sim
