#include "platform/sim/eid/services.h"

#include <arpa/inet.h>
#include <kelv/owners.h>
#include <sys/socket.h>

#include <thread>

#include "platform/sim/channel/tcp.h"
#include "platform/sim/core/faults.h"

namespace kelv::sim {
namespace {

constexpr uint16_t kDecodingPort = 9989;

// False once the client has gone.
bool receiveMore(int client, std::string& received) {
    char buffer[4096];
    const ssize_t count = recv(client, buffer, sizeof buffer, 0);
    if (count > 0) received.append(buffer, count);
    return count > 0;
}

void reply(int client, std::string_view text) { send(client, text.data(), text.size(), MSG_NOSIGNAL); }

void serveDecoding(int client) {
    for (std::string bytes; receiveMore(client, bytes); bytes.clear()) {
        if (fails("identity_service")) continue;  // stays silent
        toggleSeal(bytes);
        reply(client, bytes);
    }
}

// Just enough HTTP for libcurl's POST.
void serveActivation(int client) {
    constexpr std::string_view kEndOfHead = "\r\n\r\n";
    constexpr std::string_view kLength = "Content-Length: ";
    std::string request;
    while (request.find(kEndOfHead) == request.npos) {
        if (!receiveMore(client, request)) return;
    }
    const size_t bodyStart = request.find(kEndOfHead) + kEndOfHead.size();
    const size_t lengthAt = request.find(kLength);
    const size_t length = lengthAt < bodyStart ? std::atoi(&request[lengthAt + kLength.size()]) : 0;
    while (request.size() - bodyStart < length) {
        if (!receiveMore(client, request)) return;
    }
    const bool granted = !fails("activation_service") && request.starts_with("POST /activate ");
    reply(client, granted ? "HTTP/1.0 200 OK\r\n\r\n" + request.substr(bodyStart)
                          : "HTTP/1.0 403 Forbidden\r\n\r\nrefused");
}

// Serves one client after another until the process ends, and gives the port.
std::optional<uint16_t> startServer(void (*serve)(int client)) {
    Descriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    if (bind(listener.get(), generic, size) != 0 || listen(listener.get(), SOMAXCONN) != 0 ||
        getsockname(listener.get(), generic, &size) != 0)
        return std::nullopt;
    std::thread([serve, fd = std::move(listener)] {
        while (const Descriptor client{accept4(fd.get(), nullptr, nullptr, SOCK_CLOEXEC)})
            serve(client.get());
    }).detach();
    return ntohs(address.sin_port);
}

}  // namespace

std::optional<std::string> startIdentityServices() {
    static const auto decodingPort = startServer(serveDecoding);
    static const auto activationPort = startServer(serveActivation);
    if (!decodingPort || !activationPort) return std::nullopt;
    divertTcpPort(kDecodingPort, *decodingPort);
    return "http://127.0.0.1:" + std::to_string(*activationPort) + "/activate";
}

void toggleSeal(std::span<char> identity) {
    for (char& byte : identity) byte ^= 0x5A;
}

}  // namespace kelv::sim
