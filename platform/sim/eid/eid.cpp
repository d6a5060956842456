// The eID library. It activates the device over HTTP, reads the sealed identity from the card, and has the
// identity service unseal it over TCP: each through the transport that its caller supplies.

#include "platform/sim/eid/eid.h"

#include <optional>
#include <sstream>
#include <string>

#include "platform/sim/core/faults.h"
#include "platform/sim/spi/protocol.h"

using namespace kelv::sim;

namespace {

enum Error { kFailed = -1, kRefused = -2 };

constexpr int kHttpTimeoutMs = 30'000;
constexpr uint8_t kChunk = 128;
constexpr size_t kLargestIdentity = 4096;

EidRecords records;
bool activated = false;

std::optional<Bytes> ask(const eid_io_callbacks& io, const Bytes& command) {
    Bytes answer(kChunk + 2);
    const int length = io.apdu(command.data(), command.size(), answer.data(), answer.size(), io.nfc_selector);
    if (length < 0) return std::nullopt;
    answer.resize(length);
    return answer;
}

std::optional<Bytes> readSealedIdentity(const eid_io_callbacks& io) {
    const Bytes reqb = {0x05, 0x00, 0x00};
    const Bytes attrib = {0x1D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x01, 0x08};
    if (!ask(io, reqb) || !ask(io, attrib)) return std::nullopt;
    for (Bytes sealed; sealed.size() < kLargestIdentity;) {
        auto chunk = ask(io, card::readBinary(sealed.size(), kChunk));
        if (!chunk || !card::takeStatus(*chunk)) break;
        if (chunk->empty()) return sealed;
        sealed.insert(sealed.end(), chunk->begin(), chunk->end());
    }
    return std::nullopt;
}

// The service answers each byte with one byte.
bool unseal(const eid_io_callbacks& io, Bytes& identity) {
    if (io.tcp(EID_TCP_CONNECT, nullptr, 0, nullptr, 0, io.service) != 0) return false;
    const int size = identity.size();
    bool working = io.tcp(EID_TCP_SEND, identity.data(), size, nullptr, 0, io.service) == size;
    for (int done = 0; working && done < size;) {
        const int count = io.tcp(EID_TCP_RECEIVE, nullptr, 0, &identity[done], size - done, io.service);
        working = count > 0;
        done += count;
    }
    io.tcp(EID_TCP_CLOSE, nullptr, 0, nullptr, 0, io.service);
    return working;
}

// It trusts the card: a text that fills its field goes without a terminator.
bool fill(eid_card_info& info, const Bytes& identity) {
    std::istringstream texts(std::string(identity.begin(), identity.end()));
    for (const IdentityField& field : kIdentityFields) {
        std::string text;
        if (!std::getline(texts, text, '\0')) return false;
        text.resize(field.size);
        text.copy(reinterpret_cast<char*>(&info) + field.offset, field.size);
    }
    return true;
}

}  // namespace

const EidRecords& kelv::sim::lastEidRecords() { return records; }

// The first text is the service's URL. The service confirms the other three by repeating them.
int kelv_m_eid_active(eid_active_config* config, int* status) {
    records.active = *config;
    if (fails(__func__)) return kFailed;
    const std::string body = std::string(config->text2) + '\n' + config->text3 + '\n' + config->text4;
    const eid_http_call call{config->text1, body.data(), static_cast<int32_t>(body.size()), kHttpTimeoutMs};
    eid_http_answer answer;
    if (const int result = config->http(config->user, &call, &answer); result < 0) return result;
    if (std::string_view(answer.data, answer.length) != body) return kRefused;
    *status = activated = true;
    return 0;
}

int kelv_m_eid_read_info(eid_reader_config* config, eid_io_callbacks* io, eid_card_info* info) {
    records.reader = *config;
    records.io = *io;
    if (fails(__func__)) return kFailed;
    if (!activated) return kRefused;
    auto identity = readSealedIdentity(*io);
    return identity && unseal(*io, *identity) && fill(*info, *identity) ? 0 : kFailed;
}

const char* kelv_m_eid_version() { return fails(__func__) ? nullptr : "1.0.0-simulated"; }
