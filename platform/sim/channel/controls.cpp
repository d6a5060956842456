/*
 * Lets scripts open terminals as byte channels, send and receive on them, and look at what the UDP
 * channel was last given. A script holds a channel as a number, which is turned back into a handle
 * for each call. The number works until closeChannel removes it; after that, sending and receiving
 * fail.
 */
#include "platform/sim/module/controls.h"

#include <kelv/channel.h>

#include "platform/sim/channel/tty.h"
#include "platform/sim/channel/udp.h"

namespace kelv::sim {
namespace {

using script::Args;
using script::method;
using script::Value;

std::optional<int> openChannel(const Args& args) {
    const script::Text path = args.text(0);
    return path ? openTty(path.data()) : std::nullopt;
}

std::optional<Value> openChannelPty(const Args& args) {
    const auto pty = openPty();
    if (!pty) return std::nullopt;
    Value result = Value::object(args.context());
    result.set("channel", pty->channel).set("path", pty->path);
    return result;
}

std::optional<Value> openChannelPair(const Args& args) {
    const auto pty = openPty();
    if (!pty) return std::nullopt;
    const auto farEnd = openTty(pty->path.c_str());
    if (!farEnd) {
        // The script never learns this channel's number, so it could not close it later.
        closeTty(pty->channel);
        return std::nullopt;
    }
    Value pair = Value::array(args.context());
    // The two are ends of one line: what is sent on either is received on the other.
    pair.setAt(0, pty->channel).setAt(1, *farEnd);
    return pair;
}

bool closeChannel(const Args& args) { return closeTty(args.int32(0)); }

int channelSend(const Args& args) {
    void* channel = channelHandle(args.int32(0));
    const auto bytes = args[1].bytes();
    // The result is the count written, which may be less than the size given; 0 means that the
    // line took nothing in time, and -1 is a failure.
    return kelv_channel_send(channel, bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<Value> channelReceive(const Args& args) {
    uint8_t buffer[4096];
    // A wait of 0 returns at once with at most 4096 bytes. An idle line gives an empty buffer,
    // which a script can tell from the missing value of a failure.
    const int count = kelv_channel_recv(channelHandle(args.int32(0)), buffer, sizeof buffer, 0);
    if (count < 0) return std::nullopt;
    return Value(args.context(), JS_NewArrayBufferCopy(args.context(), buffer, count));
}

Value udpConfig(const Args& args) {
    // This is the last configuration asked for, even if the call that brought it failed.
    const kelv_udp_config config = lastUdpConfig();
    Value result = Value::object(args.context());
    result.set("group_ip", config.group_ip).set("group_port", config.group_port).set("ttl", config.ttl);
    return result;
}

const Controls controls{
    method<openChannel>("openChannel", 1),
    method<openChannelPty>("openChannelPty", 0),
    method<openChannelPair>("openChannelPair", 0),
    method<closeChannel>("closeChannel", 1),
    method<channelSend>("channelSend", 2),
    method<channelReceive>("channelReceive", 1),
    method<udpConfig>("udpConfig", 0),
    method<udpDatagramCount>("udpDatagramCount", 0),
};

}  // namespace
}  // namespace kelv::sim
