#include "platform/sim/module/controls.h"

#include "platform/sim/core/frame_buffer.h"
#include "platform/sim/panel/panel.h"

namespace kelv::sim {
namespace {

using script::Args;
using script::method;

uint32_t pixel(const Args& args) { return panel::pixel(args.int32(0), args.int32(1)); }

bool saveScreen(const Args& args) {
    const script::Text path = args.text(0);
    return path && panel::savePng(path.data());
}

bool touch(const Args& args) { return panel::touch(args.int32(0), args.int32(1), args[2].truthy()); }
bool sendInput(const Args& args) { return panel::sendInput(args.int32(0), args.int32(1), args.int32(2)); }
bool setMode(const Args& args) { return setPanelMode({args.int32(0), args.int32(1), args.int32(2)}); }

const Controls controls{
    method<pixel>("pixel", 2),         method<saveScreen>("saveScreen", 1), method<touch>("touch", 3),
    method<sendInput>("sendInput", 3), method<setMode>("setPanelMode", 3),
};

}  // namespace
}  // namespace kelv::sim
