// The customer library. A QR-code text is the generator's arguments between bars; processing gives them back
// as JSON.

#include <cJSON.h>
#include <kelv/owners.h>
#include <kelv/tavrine.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/sim/core/faults.h"
#include "platform/sim/nfc/nfc.h"

using namespace kelv::sim;

namespace {

enum CardError { kNoSuchCard = -2, kReadFailed = -3 };
enum QrError { kMalformed = 1, kTooLong = 2, kFailed = 5 };

constexpr char kBar = '|';

// A text that fills the room goes without a terminator.
int hand(std::string_view text, char* output, size_t room) {
    if (text.size() > room) return kTooLong;
    text.copy(output, room);
    return 0;
}

}  // namespace

int tavrine_read_card(kelv_nfc_chip* chip, CardRecord* wanted, char text[TAVRINE_CARD_TEXT_SIZE]) {
    if (fails(__func__)) return kReadFailed;
    const auto found = identifyCard(*chip);
    if (!found || found->id_len != wanted->id_len || !std::ranges::equal(found->id, wanted->id))
        return kNoSuchCard;
    auto data = exchangeApdu(*chip, card::readBinary(0, TAVRINE_CARD_TEXT_SIZE));
    if (!data || !card::takeStatus(*data) || data->size() > TAVRINE_CARD_TEXT_SIZE) return kReadFailed;
    std::ranges::copy(*data, text);
    return static_cast<int>(data->size());
}

int tavrine_generate_qrcode(const char* baseUrl, const char* mac, const char* deviceUsage, const char* lon,
                            const char* lat, int gpsRange, int useLocation, char* text, size_t room) {
    if (fails(__func__)) return kFailed;
    std::ostringstream code;
    for (const std::string_view field : {baseUrl, mac, deviceUsage, lon, lat}) {
        if (field.find(kBar) != field.npos) return kMalformed;
        code << field << kBar;
    }
    code << gpsRange << kBar << useLocation;
    return hand(code.str(), text, room);
}

int tavrine_process_qrcode(const char* qrcodeData, char* text, size_t room) {
    if (fails(__func__)) return kFailed;
    std::istringstream code(qrcodeData);
    const kelv::Owned<cJSON, cJSON_Delete> object(cJSON_CreateObject());
    for (const char* key : {"baseUrl", "mac", "deviceUsage", "lon", "lat"}) {
        std::string field;
        std::getline(code, field, kBar);
        cJSON_AddStringToObject(object.get(), key, field.c_str());
    }
    int gpsRange = 0;
    int useLocation = 0;
    char bar = 0;
    if (!(code >> gpsRange >> bar >> useLocation) || bar != kBar || !code.eof()) return kMalformed;
    cJSON_AddNumberToObject(object.get(), "gpsRange", gpsRange);
    cJSON_AddNumberToObject(object.get(), "useLocation", useLocation);
    return hand(kelv::Malloced<char>(cJSON_PrintUnformatted(object.get())).get(), text, room);
}
