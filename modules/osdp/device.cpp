// The peripheral device.

#include <climits>
#include <cstring>

#include "modules/osdp/link.h"
#include "modules/osdp/message.h"
#include "modules/osdp/methods.h"

namespace kelv::osdp {
namespace {

constexpr Role kDevice{"pd", osdp_pd_setup, osdp_pd_refresh, osdp_pd_teardown};
constexpr osdp_pd_id kDefaultId{1, 153, 31337, 0x01020304, 0x0A0B0C0D};
constexpr osdp_pd_cap kEndOfCapabilities{255, 255, 255};
// One for each function code, which is more than any real list has; a sparse array can claim billions.
constexpr int kMostCapabilities = 256;
constexpr uint32_t kMostStatusEntries = sizeof(osdp_status_report::mask) * CHAR_BIT;

thread_local std::shared_ptr<glue::CallbackRecord> PDCallback;

// The control panel hears of a command that could not be put into words for the script.
int command_callback(void*, osdp_cmd* command) {
    const Body body = bodyOf(*command);
    Message message;
    if (command->id == OSDP_CMD_KEYSET) {
        const std::string key = toHex(body.usedData());
        message.add("type", command->keyset.type);
        message.add("length", std::ssize(key));
        message.add("data", key);
    } else {
        message.add(body.fields);
        if (!body.data.empty()) message.addData(body.usedData());
    }
    if (command->id == OSDP_CMD_LED) {
        message.add("temporary", fieldsOf(command->led.temporary));
        message.add("permanent", fieldsOf(command->led.permanent));
    }
    message.add("id", command->id);
    return message.deliver(PDCallback) ? 0 : kRefused;
}

void printSetupLine(const Fields& fields, const char* scope) {
    std::printf("osdpPdSetup: %s\n", describe(fields, "=", scope).c_str());
}

template <class Print>
std::vector<osdp_pd_cap> readCapabilities(View list, Print print) {
    std::vector<osdp_pd_cap> capabilities;
    const int count = list.isArray() ? std::min(list.length(), kMostCapabilities) : 0;
    for (int index = 0; index < count; ++index) {
        const Fields fields = fieldsOf(capabilities.emplace_back());
        readFields(fields, list.at(index));
        print(fields);
    }
    capabilities.push_back(kEndOfCapabilities);
    return capabilities;
}

// Card numbers and PINs are secrets: their lines show only how long they are.
void readCardData(const Body& body, View given) {
    const Value data = given["data"];
    if (!given.isObject() || data.isNull()) return;
    const size_t count = body.setData(data.bytes());
    std::string hex;
    for (size_t index = 0; index < count; ++index) hex += " **";
    std::printf("OSDP_EVENT_CARDREAD: data hex:%s   data bit:%s\n", hex.c_str(),
                std::string(count * CHAR_BIT, '*').c_str());
}

std::string readTextData(const Body& body, View given) {
    if (const Value data = given["data"]; data.isString()) body.setData(data.text());
    return body.dataAsText();
}

// False for an event that names more data than its record holds.
bool readEvent(View options, osdp_event& event) {
    const int type = options["type"].int32();
    std::memset(&event, 0, sizeof event);
    Field("type", event.type).set(type);

    const Body body = bodyOf(event);
    const Value given = options[body.key];
    const bool fits = readFields(body.fields, given);
    const std::string numbers = describe(body.fields, ": ");
    switch (type) {
        case OSDP_EVENT_CARDREAD:
            readCardData(body, given);
            std::printf("OSDP_EVENT_CARDREAD: %s\n", numbers.c_str());
            return fits && bodyOf(event).dataLength <= body.data.size();  // the format decides the unit
        case OSDP_EVENT_KEYPRESS:
            std::printf("OSDP_EVENT_KEYPRESS: %s, data: %s\n", numbers.c_str(),
                        std::string(readTextData(body, given).size(), '*').c_str());
            return fits;
        case OSDP_EVENT_MFGREP:
            std::printf("OSDP_EVENT_MFGREP: %s, data: %s\n", numbers.c_str(),
                        readTextData(body, given).c_str());
            return fits;
        case OSDP_EVENT_STATUS:
            return static_cast<uint32_t>(event.status.nr_entries) <= kMostStatusEntries;
        default:
            return true;
    }
}

}  // namespace

std::optional<int> osdpPdSetup(const Args& args) {
    const View options = args[1];
    Setup setup(args);
    osdp_pd_info_t& info = setup.info;
    std::printf("osdpPdSetup: name=%s, %s\n", setup.name ? setup.name.data() : "",
                describe(fieldsOf(info), "=").c_str());

    info.id = kDefaultId;
    readFields(fieldsOf(info.id), options["id"]);
    printSetupLine(fieldsOf(info.id), "id.");

    const auto capabilities =
        readCapabilities(options["cap"], [](const Fields& fields) { printSetupLine(fields, "cap."); });
    info.cap = capabilities.data();

    readFields(fieldsOf(info.channel), options["channel"]);
    printSetupLine(fieldsOf(info.channel), "channel.");

    setup.overlayKey(options["scbk"].bytes());
    return kDevice.open(setup);
}

bool osdpPdRefresh(const Args& args) { return kDevice.step(args.int32(0)); }

bool osdpPdTeardown(const Args& args) { return kDevice.close(args.int32(0)); }

bool osdpPdSetCommandCallback(View self, const Args& args) {
    auto record = glue::callbackFromOptions(self, args[1], "*PDCallback");
    const auto device = kDevice.find(args.int32(0));
    if (!device) return false;
    if (record) PDCallback.swap(record);
    osdp_pd_set_command_callback(device.get(), command_callback, nullptr);
    return true;
}

int osdpPdFlushEvents(const Args& args) {
    const auto device = kDevice.find(args.int32(0));
    return device ? osdp_pd_flush_events(device.get()) : kRefused;
}

int osdpPdNotifyEvent(const Args& args) {
    osdp_event event;
    if (!readEvent(args[1], event)) return kRefused;
    const auto device = kDevice.find(args.int32(0));
    return device ? osdp_pd_notify_event(device.get(), &event) : kRefused;
}

bool osdpPdSetCapabilities(const Args& args) {
    if (!args[1].isArray()) return false;
    const auto capabilities =
        readCapabilities(args[1], [](const Fields& fields) { std::puts(describe(fields, ": ").c_str()); });
    const auto device = kDevice.find(args.int32(0));
    if (device) osdp_pd_set_capabilities(device.get(), capabilities.data());
    return device != nullptr;
}

}  // namespace kelv::osdp
