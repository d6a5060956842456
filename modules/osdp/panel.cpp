// The control panel of one peripheral device.

#include <cstring>

#include "modules/osdp/link.h"
#include "modules/osdp/message.h"
#include "modules/osdp/methods.h"

namespace kelv::osdp {
namespace {

constexpr Role kPanel{"cp", [](const osdp_pd_info_t* info) { return osdp_cp_setup(1, info); },
                      osdp_cp_refresh, osdp_cp_teardown};
constexpr size_t kEventTextLimit = 63;

thread_local std::shared_ptr<glue::CallbackRecord> CPCallback;

int event_callback(void*, int pd, osdp_event* event) {
    const Body body = bodyOf(*event);
    Message message;
    message.add(body.fields);
    if (!body.data.empty()) message.addData(body.usedData(), kEventTextLimit);
    message.add("pd", pd);
    message.add("type", numberIn(event->type));
    message.deliver(CPCallback);
    return 0;
}

void printCommand(osdp_cmd& command, const Body& body) {
    const std::string numbers = describe(body.fields, "=");
    switch (command.id) {
        case OSDP_CMD_LED:
            for (const std::string& line :
                 {numbers, describe(fieldsOf(command.led.temporary), "=", "temporary."),
                  describe(fieldsOf(command.led.permanent), "=", "permanent.")}) {
                std::printf("OSDP_CMD_LED: %s\n", line.c_str());
            }
            break;
        case OSDP_CMD_TEXT:
            std::printf("OSDP_CMD_TEXT: %s, data:%s\n", numbers.c_str(), body.dataAsText().c_str());
            break;
        case OSDP_CMD_COMSET:
            std::printf("OSDP_CMD_COMSET: %s\n", numbers.c_str());
            break;
        case OSDP_CMD_MFG:
            std::printf("OSDP_CMD_MFG: %s, data=%s\n", numbers.c_str(), body.dataAsText().c_str());
            break;
        case OSDP_CMD_FILE_TX:
            std::printf("OSDP_CMD_FILE_TX: %s\n", numbers.c_str());
            break;
        case OSDP_CMD_STATUS:
            std::printf("OSDP_CMD_STATUS: %s\n", numbers.c_str());
            break;
        default:
            break;
    }
}

// False for a command that LibOSDP must not see. It would queue an unknown id, and exit() on reaching it.
bool readCommand(View options, osdp_cmd& command) {
    const int id = options["id"].int32();
    if (id < OSDP_CMD_OUTPUT || id >= OSDP_CMD_SENTINEL) return false;

    // Whatever the command, a field that the script leaves out keeps these bytes.
    static constexpr uint8_t kBuzzerPreset[] = {0, 1, 10, 10, 1};
    std::memset(&command, 0, sizeof command);
    std::memcpy(&command.buzzer, kBuzzerPreset, sizeof command.buzzer);
    command.id = static_cast<osdp_cmd_e>(id);

    const Body body = bodyOf(command);
    const Value given = options[body.key];
    const bool fits = readFields(body.fields, given, Accept::anythingPresent);
    if (id == OSDP_CMD_LED) {
        readFields(fieldsOf(command.led.temporary), given["temporary"], Accept::anythingPresent);
        readFields(fieldsOf(command.led.permanent), given["permanent"], Accept::anythingPresent);
    } else if (!body.data.empty()) {
        if (const Value data = given["data"]; data.isPresent()) body.setData(data.text());
    }
    printCommand(command, body);
    return fits;
}

}  // namespace

std::optional<int> osdpCpSetup(const Args& args) {
    const View options = args[1];
    Setup setup(args);
    osdp_pd_cap capability{};
    setup.info.cap = &capability;
    setup.info.channel.flush = channel_flush;
    readFields(fieldsOf(setup.info.id), options["osdpPdId"]);
    readFields(fieldsOf(capability), options["cap"]);
    readFields(fieldsOf(setup.info.channel), options["channel"]);

    const Value scbk = options["scbk"];
    const auto key = scbk.bytes();
    if (key.data() && key.size() < setup.key.size()) return kPanel.refuseSetup();
    setup.overlayKey(key);
    return kPanel.open(setup);
}

bool osdpCpRefresh(const Args& args) { return kPanel.step(args.int32(0)); }

bool osdpCpTeardown(const Args& args) { return kPanel.close(args.int32(0)); }

int osdpCpSendCommand(const Args& args) {
    osdp_cmd command;
    if (!readCommand(args[1], command)) return kRefused;
    const auto panel = kPanel.find(args.int32(0));
    return panel ? osdp_cp_send_command(panel.get(), 0, &command) : kRefused;
}

bool osdpCpSetEventCallback(View self, const Args& args) {
    auto record = glue::callbackFromOptions(self, args[1], "*CPCallback");
    const auto panel = kPanel.find(args.int32(0));
    if (!panel) return false;
    if (record) CPCallback.swap(record);
    osdp_cp_set_event_callback(panel.get(), event_callback, nullptr);
    return true;
}

int osdpCpFlushCommands(const Args& args) {
    const int pd = args.int32(1);
    const auto panel = kPanel.find(args.int32(0));
    return panel ? osdp_cp_flush_commands(panel.get(), pd) : kRefused;
}

std::optional<Value> osdpCpGetPdId(const Args& args) {
    const int pd = args.int32(1);
    const auto panel = kPanel.find(args.int32(0));
    osdp_pd_id id{};
    if (!panel || osdp_cp_get_pd_id(panel.get(), pd, &id) != 0) return std::nullopt;
    return toObject(args.context(), fieldsOf(id));
}

std::optional<Value> osdpCpGetCapability(const Args& args) {
    if (!args[2].isNumber()) return std::nullopt;
    const int pd = args.int32(1);
    osdp_pd_cap capability{static_cast<uint8_t>(args.int32(2)), 0, 0};
    const auto panel = kPanel.find(args.int32(0));
    if (!panel || osdp_cp_get_capability(panel.get(), pd, &capability) != 0) return std::nullopt;
    return toObject(args.context(), fieldsOf(capability));
}

bool osdpCpModifyFlag(const Args& args) {
    const int pd = args.int32(1);
    const uint32_t flags = args.int32(2);
    const bool set = args.int32(3) != 0;
    const auto panel = kPanel.find(args.int32(0));
    return panel && osdp_cp_modify_flag(panel.get(), pd, flags, set) == 0;
}

}  // namespace kelv::osdp
