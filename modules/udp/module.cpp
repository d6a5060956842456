// udp.so: text datagrams in a multicast group.

#include <kelv/channel_udp.h>

#include <cstring>
#include <mutex>

#include "modules/common/class_record.h"
#include "modules/common/handles.h"
#include "modules/common/queue.h"
#include "modules/udp/delivery.h"

// Each call starts from the settings that the earlier ones left here.
KELV_EXPORT kelv_udp_config config = {"", 10000, 1, nullptr, nullptr};

namespace kelv::udp {
namespace {

using script::Args;
using script::Value;
using script::View;

constexpr char kQueueName[] = "udpQueue";
using Queue = glue::QueueMethods<kQueueName>;

// Guards `config` and the channels. No script code runs under it, and the library's threads never take it.
std::mutex mutex;
Immortal<glue::Handles<kelv_udp_channel>> channels;

// Converted in full before any of it is applied, since converting can run script code.
class Options {
public:
    explicit Options(View options) {
        if (const Value given = options["group_ip"]; given.isPresent()) group_ = given.text();
        if (const Value given = options["group_port"]; given.isPresent()) port_ = given.int32();
        if (const Value given = options["ttl"]; given.isPresent()) ttl_ = given.int32();
    }

    // False, with nothing changed, for an address that the record cannot hold.
    bool apply() const {
        if (group_) {
            if (!*group_ || group_->size() >= sizeof config.group_ip) return false;
            std::memset(config.group_ip, 0, sizeof config.group_ip);
            group_->view().copy(config.group_ip, group_->size());
        }
        config.group_port = port_.value_or(config.group_port);
        config.ttl = ttl_.value_or(config.ttl);
        return true;
    }

private:
    std::optional<script::Text> group_;
    std::optional<uint16_t> port_;
    std::optional<uint8_t> ttl_;
};

template <class Action>
bool withChannel(int handle, Action action) {
    const std::scoped_lock lock(mutex);
    const auto channel = channels->find(handle);
    return channel && action(channel.get());
}

void closeChannel(kelv_udp_channel* channel) {
    kelv_m_channel_udp_destory(channel);
    countChannels(-1);
}

std::optional<int> udpCreate(const Args& args) {
    const Options options(args[0]);
    const std::scoped_lock lock(mutex);
    if (!options.apply()) return std::nullopt;
    config.callback = callbackFunc;
    config.user = nullptr;
    kelv_udp_channel* channel = kelv_m_channel_udp_create(&config);
    if (!channel) return std::nullopt;
    countChannels(+1);
    const int handle = channels->add({channel, closeChannel});
    return handle ? std::optional(handle) : std::nullopt;
}

bool udpDestory(const Args& args) {
    const int handle = args.int32(0);
    const std::scoped_lock lock(mutex);
    return channels->remove(handle) != nullptr;
}

bool udpSocketReopen(const Args& args) {
    return withChannel(args.int32(0),
                       [](auto* channel) { return kelv_m_channel_udp_socket_reopen(channel) >= 0; });
}

bool udpSend(const Args& args) {
    const script::Text text = args.text(1);
    return withChannel(args.int32(0), [&](auto* channel) {
        return text && kelv_m_channel_udp_send(channel, text.data(), static_cast<int>(text.size())) >= 0;
    });
}

bool udpRegisterConfigCb(View self, const Args& args) {
    const auto record = glue::callbackFromOptions(self, args[1], "*UDPCallback");
    return withChannel(args.int32(0), [&](auto* channel) {
        if (record) listen(record);
        return kelv_m_channel_udp_register_config_cb(channel, callbackFunc, nullptr) >= 0;
    });
}

bool udpSetConfig(const Args& args) {
    const Options options(args[1]);
    return withChannel(args.int32(0), [&](auto* channel) {
        return options.apply() && kelv_m_channel_udp_set_config(channel, &config) >= 0;
    });
}

// Every method also hands over what has arrived, for a script that never returns to the event loop.
template <JSCFunction* Method>
JSValue thenServe(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) {
    const JSValue result = Method(ctx, self, argc, argv);
    serve();
    return result;
}

template <auto Function>
constexpr JSCFunctionListEntry method(const char* name, int length) {
    return script::method(name, length, thenServe<script::native<Function>>);
}

template <const JSCFunctionListEntry& Entry>
constexpr JSCFunctionListEntry method() {
    return script::method(Entry.name, Entry.u.func.length, thenServe<Entry.u.func.cfunc.generic>);
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<udpCreate>("udpCreate", 1),
    method<udpDestory>("udpDestory", 1),
    method<udpSocketReopen>("udpSocketReopen", 1),
    method<udpSend>("udpSend", 2),
    method<udpRegisterConfigCb>("udpRegisterConfigCb", 2),
    method<udpSetConfig>("udpSetConfig", 2),
    method<Queue::receive>(),
    method<Queue::isEmpty>(),
    method<Queue::size>(),
};

}  // namespace
}  // namespace kelv::udp

KELV_EXPORT js_class_record udpClass = kelv::glue::plainClass<udpClass>("udpClass", kelv::udp::kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return kelv::glue::createModule<udpClass>(ctx, name);
}
