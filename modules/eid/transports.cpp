#include "modules/eid/transports.h"

#include <kelv/export.h>
#include <kelv/nfc.h>
#include <kelv/owners.h>

#include <span>

#include "modules/common/fields.h"
#include "modules/common/log.h"

namespace {
int always_one_callback() { return 1; }
}  // namespace

KELV_EXPORT kelv_http_callbacks g_http_cb = {{}, always_one_callback, nullptr};

namespace kelv::eid {
namespace {

using Bytes = std::span<const uint8_t>;

constexpr eid_tcp_config kService = {
    .host = KELV_EID_HOST,
    .port = 9989,
    .reserved = 0,
    .receive_timeout_ms = 2000,
    .callback = always_one_callback,
};

constexpr int kHttpFailed = -3;

// ISO/IEC 14443-3 Type B. The NFC library has selected the card already, and these would disturb it.
constexpr uint8_t kReqb[] = {0x05, 0x00, 0x00};
constexpr uint8_t kAttrib[] = {0x1D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x01, 0x08};
constexpr uint8_t kInstructionNotSupported[] = {0x6D, 0x00};

eid_tcp_config service;
kelv_tcp_channel* channel = nullptr;

// What a library's pointer and length can be trusted with.
template <class T>
std::span<T> spanOf(T* data, int length) {
    return {data, data && length > 0 ? static_cast<size_t>(length) : 0};
}

// Copies what fits, and gives its length.
template <class T>
int copyInto(std::span<T> room, std::type_identity_t<std::span<const T>> data) {
    const size_t count = std::min(data.size(), room.size());
    std::copy_n(data.begin(), count, room.begin());
    return static_cast<int>(count);
}

bool startsWith(Bytes bytes, Bytes start) {
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

int nfc_callback(const uint8_t* commandBytes, int length, uint8_t* responseBytes, int room, int selector) {
    kelv_nfs_ops* reader = kelv_nfc_get_nfs_ops(selector);
    if (!reader) return -1;
    const Bytes command = spanOf(commandBytes, length);
    const auto response = spanOf(responseBytes, room);
    if (startsWith(command, kReqb) || startsWith(command, kAttrib))
        return copyInto(response, kInstructionNotSupported);

    uint8_t answer[512] = {};
    uint16_t answerLength = sizeof answer;
    if (!command.empty() &&
        (length > UINT16_MAX || reader->apdu(reader, command.data(), length, answer, &answerLength) < 0)) {
        kelv_log(error, "apdu failed\n");
        return -1;
    }
    return copyInto(response, {answer, std::min<size_t>(answerLength, sizeof answer)});
}

int tcp_callback(int operation, const uint8_t* bytes, int length, uint8_t* buffer, int room,
                 eid_tcp_config* config) {
    if (!config) return -1;
    if (operation == EID_TCP_SEND)
        return channel && length >= 0 ? kelv_channel_tcp_send(channel, bytes, length) : -1;
    if (operation == EID_TCP_RECEIVE)
        return channel && room >= 0 ? kelv_channel_tcp_recv(channel, buffer, room, config->receive_timeout_ms)
                                    : -1;

    kelv_channel_tcp_destory(std::exchange(channel, nullptr));
    if (operation != EID_TCP_CONNECT) return 0;
    channel = kelv_channel_tcp_create(config);
    return channel ? 0 : -1;
}

}  // namespace

eid_io_callbacks cardTransports(int nfcSelector) {
    service = kService;
    return {nfc_callback, nfcSelector, tcp_callback, &service};
}

int http_request_callback(void*, const eid_http_call* call, eid_http_answer* answer) {
    if (call->body_length < 0) return kHttpFailed;
    eid_http_request request{};
    glue::storeText(request.text, call->text);
    request.option = call->option;

    kelv_http_response response{};
    const int result =
        kelv_channel_http_request(&request, call->body, call->body_length, &response, &g_http_cb);
    const Malloced<char> body(response.body);
    if (result < 0) return kHttpFailed;

    answer->length =
        copyInto<char>({answer->data, sizeof answer->data - 1}, spanOf(body.get(), response.length));
    answer->data[answer->length] = '\0';
    return 0;
}

}  // namespace kelv::eid
