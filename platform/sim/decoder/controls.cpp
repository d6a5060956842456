/*
 * Gives scripts a reportSymbol control, which builds a symbol from its arguments and reports it
 * through the open decoder.
 */
#include "platform/sim/module/controls.h"

#include "platform/sim/decoder/decoder.h"

namespace kelv::sim {
namespace {

std::optional<int> reportSymbolControl(const script::Args& args) {
    kelv_symbol symbol{std::nullopt, args.int32(1), args.int32(2), args.int32(3)};
    // Missing data stays none, which a callback reads as null, not as an empty string.
    if (args[0].isPresent()) symbol.data = args.text(0).view();
    return reportSymbol(symbol);
}

const Controls controls{script::method<reportSymbolControl>("reportSymbol", 4)};

}  // namespace
}  // namespace kelv::sim
