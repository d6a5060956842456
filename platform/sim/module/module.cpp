// platform.so: what scripts get from the device outside the modules, and the simulation's controls.

#include <kelv/owners.h>

#include <vector>

#include "platform/sim/core/clock.h"
#include "platform/sim/core/device.h"
#include "platform/sim/core/faults.h"
#include "platform/sim/module/controls.h"
#include "script/functions_module.h"

namespace kelv::sim {
namespace {

using script::Args;
using script::method;

std::vector<JSCFunctionListEntry>& exports() {
    static Immortal<std::vector<JSCFunctionListEntry>> all;
    return *all;
}

void failCallControl(const Args& args) {
    failCall(args.text(0).view(), args[1].isPresent() ? args.int32(1) : 1, args.int32(2));
}

int callCountControl(const Args& args) { return callCount(args.text(0).view()); }

void delayCallControl(const Args& args) { delayCall(args.text(0).view(), args.int32(1)); }

void stopClockControl(const Args& args) {
    const double milliseconds = args[0].number();
    stopClockAt(milliseconds > 0 && milliseconds < 0x1p53 ? static_cast<int64_t>(milliseconds) : 0);
}

const Controls controls{
    method<root>("root", 0),
    method<failCallControl>("failCall", 3),
    method<callCountControl>("callCount", 1),
    method<delayCallControl>("delayCall", 2),
    method<stopClockControl>("stopClockAt", 1),
};

}  // namespace

Controls::Controls(std::initializer_list<JSCFunctionListEntry> functions) {
    exports().insert(exports().end(), functions);
}

KELV_FUNCTIONS_MODULE(exports())

}  // namespace kelv::sim
