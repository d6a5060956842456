// The UDP group channel over real multicast sockets.

#include "platform/sim/channel/udp.h"

#include <arpa/inet.h>
#include <kelv/owners.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sim/core/faults.h"

namespace kelv::sim {
namespace {

constexpr int kLargestDatagram = 65535;
// Asks for 4 MiB, so that a burst can wait while the handler is busy; the kernel may grant less.
constexpr int kReceiveBuffer = 4 << 20;

std::atomic<int> datagramCount = 0;
std::mutex lastConfigMutex;
kelv_udp_config lastConfig;

void remember(const kelv_udp_config& config) {
    const std::scoped_lock lock(lastConfigMutex);
    lastConfig = config;
}

// Loopback unless told otherwise, so that a simulated terminal never talks to the network by accident.
in_addr interfaceAddress() {
    const char* given = std::getenv("KELV_UDP_INTERFACE");
    // inet_addr already gives network byte order, so just the constant needs converting.
    return {given && *given ? inet_addr(given) : htonl(INADDR_LOOPBACK)};
}

// The port comes in host byte order, the address in network byte order.
sockaddr_in socketAddress(in_addr host, uint16_t port) { return {AF_INET, htons(port), host, {}}; }

std::optional<sockaddr_in> groupOf(const kelv_udp_config& config) {
    in_addr group{};
    // IN_MULTICAST wants host byte order and accepts addresses whose first number is 224 to 239.
    // Empty text fails in inet_pton, so it gives no group either.
    if (inet_pton(AF_INET, config.group_ip, &group) != 1 || !IN_MULTICAST(ntohl(group.s_addr))) return {};
    return socketAddress(group, config.group_port);
}

class Socket : public Descriptor {
public:
    Socket() : Descriptor(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}

    // The option's size is taken from T, so the argument must have the very type that the option
    // expects, such as int or ip_mreq.
    template <class T>
    bool set(int level, int option, T value) const {
        return setsockopt(get(), level, option, &value, sizeof value) == 0;
    }
    bool bindTo(const sockaddr_in& address) const {
        return bind(get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
};

// A place in one group: its sockets and its receive thread.
class Membership {
public:
    using Handler = std::function<void(const char* text, int length)>;

    explicit Membership(const sockaddr_in& group) : group_(group) {}
    // The receive thread waits without a time limit, so the event is what wakes it. It must end
    // before the sockets that it reads are closed. The handler runs on that thread, so it must not
    // destroy its own membership.
    ~Membership() {
        eventfd_write(stop_.get(), 1);
        if (thread_.joinable()) thread_.join();
    }

    // The sender's own address picks its interface: qemu has no IP_MULTICAST_IF.
    bool join(int ttl, Handler handler) {
        const in_addr interface = interfaceAddress();
        // The steps stop at the first failure. SO_REUSEADDR must come before the bind, so that
        // several sockets can share the group's port. Binding to the group's address, not to any
        // address, keeps out datagrams sent to other groups on that port.
        const bool ready =
            stop_ && receiver_.set(SOL_SOCKET, SO_REUSEADDR, 1) &&
            receiver_.set(SOL_SOCKET, SO_RCVBUF, kReceiveBuffer) && receiver_.bindTo(group_) &&
            receiver_.set(IPPROTO_IP, IP_ADD_MEMBERSHIP, ip_mreq{group_.sin_addr, interface}) &&
            sender_.bindTo(socketAddress(interface, 0)) && sender_.set(IPPROTO_IP, IP_MULTICAST_TTL, ttl);
        // The thread starts last, when both sockets are ready; after a failure there is none to
        // join.
        if (ready) thread_ = std::thread(&Membership::receive, this, std::move(handler));
        return ready;
    }

    int send(const char* text, int length) const {
        return static_cast<int>(sendto(sender_.get(), text, length, 0,
                                       reinterpret_cast<const sockaddr*>(&group_), sizeof group_));
    }

private:
    void receive(const Handler& handler) const {
        // The extra byte is for the terminator: a datagram of 65535 bytes puts it at index 65535,
        // the last one.
        std::vector<char> buffer(kLargestDatagram + 1);
        pollfd requests[] = {{stop_.get(), POLLIN, 0}, {receiver_.get(), POLLIN, 0}};
        // An interrupted poll also enters the loop, where MSG_DONTWAIT keeps recv from blocking
        // beyond the reach of the stop event. Nobody reads that event, so it stays set once
        // written.
        while (poll(requests, std::size(requests), -1) < 0 || !requests[0].revents) {
            const ssize_t length = recv(receiver_.get(), buffer.data(), kLargestDatagram, MSG_DONTWAIT);
            // Just errors are skipped, such as having nothing to read. An empty datagram has
            // length 0 and goes to the handler.
            if (length < 0) continue;
            buffer[length] = '\0';
            handler(buffer.data(), static_cast<int>(length));
            // Counted after the handler returns, so whoever sees the new count knows that the
            // callback is done.
            ++datagramCount;
        }
    }

    const sockaddr_in group_;
    const Socket receiver_;
    const Socket sender_;
    const Descriptor stop_{eventfd(0, EFD_CLOEXEC)};
    std::thread thread_;
};

}  // namespace

int udpDatagramCount() { return datagramCount; }

kelv_udp_config lastUdpConfig() {
    const std::scoped_lock lock(lastConfigMutex);
    return lastConfig;
}

}  // namespace kelv::sim

using namespace kelv::sim;

// A channel outlives its memberships: each open replaces the sockets and the thread, while the
// callback stays until it is set again.
struct kelv_udp_channel {
    void setCallback(kelv_udp_callback function, void* value) {
        // The receive thread holds this lock during the callback. So function and value change
        // together, and once this returns the old callback is no longer running. A callback that
        // sets a new one on its own channel would wait for itself.
        const std::scoped_lock lock(callbackMutex);
        callback = function;
        user = value;
    }

    // An empty address leaves the channel in no group; one that is no group's changes nothing.
    bool open(const kelv_udp_config& config) {
        const auto group = groupOf(config);
        if (!group && config.group_ip[0] != '\0') return false;
        // Kept before joining, so that a reopen can try again after a failed join. On a reopen,
        // config is this same object.
        settings = config;
        // Leaves the old group and waits for its thread, also when no new group follows.
        membership.reset();
        return !group || membership.emplace(*group).join(config.ttl, [this](const char* text, int length) {
            const std::scoped_lock lock(callbackMutex);
            if (callback) callback(text, length, user);
        });
    }

    std::mutex callbackMutex;
    kelv_udp_callback callback = nullptr;
    void* user = nullptr;
    kelv_udp_config settings{};
    std::optional<Membership> membership;  // last, so that its thread ends first
};

kelv_udp_channel* kelv_m_channel_udp_create(const kelv_udp_config* config) {
    // Recorded before the failure check, so that lastUdpConfig shows refused requests too.
    remember(*config);
    if (fails(__func__)) return nullptr;
    auto channel = std::make_unique<kelv_udp_channel>();
    // Set before opening, because a datagram may arrive as soon as the thread starts.
    channel->setCallback(config->callback, config->user);
    // When opening fails, the unique_ptr destroys the channel.
    return channel->open(*config) ? channel.release() : nullptr;
}

void kelv_m_channel_udp_destory(kelv_udp_channel* channel) { delete channel; }

int kelv_m_channel_udp_socket_reopen(kelv_udp_channel* channel) {
    // Joins again with fresh sockets and the last settings accepted by open.
    return !fails(__func__) && channel->open(channel->settings) ? 0 : -1;
}

int kelv_m_channel_udp_send(kelv_udp_channel* channel, const char* text, int length) {
    // A channel in no group has nowhere to send, which counts as a failure.
    return fails(__func__) || !channel->membership ? -1 : channel->membership->send(text, length);
}

int kelv_m_channel_udp_register_config_cb(kelv_udp_channel* channel, kelv_udp_callback callback, void* user) {
    if (fails(__func__)) return -1;
    channel->setCallback(callback, user);
    return 0;
}

int kelv_m_channel_udp_set_config(kelv_udp_channel* channel, const kelv_udp_config* config) {
    remember(*config);
    // The callback and user in this config are not put to use; those set at creation or by
    // registering stay in force.
    return !fails(__func__) && channel->open(*config) ? 0 : -1;
}
