// The TCP channel, over real sockets.

#include "platform/sim/channel/tcp.h"

#include <kelv/net.h>
#include <kelv/owners.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/sim/core/faults.h"

using kelv::sim::fails;

struct kelv_tcp_channel {
    kelv::Descriptor socket;
};

namespace {

constexpr timeval kSendTimeout = {10, 0};  // bounds connecting too

// Guards the map, which a script may change while another thread opens a channel.
std::mutex diversionsMutex;
kelv::Immortal<std::map<uint16_t, uint16_t>> diversions;

// The host is either a literal or the config's own string, so the result must not outlive the
// config.
std::pair<const char*, uint16_t> destination(const eid_tcp_config& config) {
    const std::scoped_lock lock(diversionsMutex);
    const auto found = diversions->find(config.port);
    if (found != diversions->end()) return {"127.0.0.1", found->second};
    return {config.host, config.port};
}

}  // namespace

// A second call for the same port replaces the first. Connected channels stay where they are.
void kelv::sim::divertTcpPort(uint16_t port, uint16_t loopbackPort) {
    const std::scoped_lock lock(diversionsMutex);
    (*diversions)[port] = loopbackPort;
}

kelv_tcp_channel* kelv_channel_tcp_create(eid_tcp_config* config) {
    // The config's callback runs before a name is looked up, and a false answer from it ends the
    // attempt.
    if (fails(__func__) || !config->callback()) return nullptr;
    const auto [host, port] = destination(*config);
    addrinfo wanted{};
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, std::to_string(port).c_str(), &wanted, &found) != 0) return nullptr;
    const kelv::Owned<addrinfo, freeaddrinfo> addresses(found);

    // Addresses are tried in the resolver's order until one connects. The time limit applies to
    // each, so three silent addresses can take 30 seconds.
    for (const addrinfo* address = found; address; address = address->ai_next) {
        kelv::Descriptor fd(socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        // Linux applies the send timeout to connect as well, so it must be set first.
        setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &kSendTimeout, sizeof kSendTimeout);
        if (connect(fd.get(), address->ai_addr, address->ai_addrlen) == 0)
            return new kelv_tcp_channel{std::move(fd)};
    }
    return nullptr;
}

int kelv_channel_tcp_send(kelv_tcp_channel* channel, const uint8_t* bytes, int length) {
    // Without MSG_NOSIGNAL, sending to a peer that has hung up would raise SIGPIPE and by default
    // end the process. The count sent may be less than the length.
    return fails(__func__) ? -1 : send(channel->socket.get(), bytes, length, MSG_NOSIGNAL);
}

// 0 when nothing arrives in time; a peer that has hung up is a failure.
int kelv_channel_tcp_recv(kelv_tcp_channel* channel, uint8_t* buffer, int capacity, int timeoutMs) {
    if (fails(__func__)) return -1;
    pollfd request{channel->socket.get(), POLLIN, 0};
    // A timeout (0) and an error (-1) from poll already have the meaning that the caller expects.
    if (const int ready = poll(&request, 1, timeoutMs); ready <= 0) return ready;
    const int count = recv(request.fd, buffer, capacity, 0);
    // After poll reports the socket ready, a count of 0 means the end of the stream. It becomes -1
    // because 0 already stands for a timeout.
    return count > 0 ? count : -1;
}

void kelv_channel_tcp_destory(kelv_tcp_channel* channel) { delete channel; }
