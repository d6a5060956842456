#include "platform/sim/module/controls.h"

#include "platform/sim/eid/eid.h"
#include "platform/sim/eid/services.h"

namespace kelv::sim {
namespace {

using script::Args;
using script::method;
using script::Value;

Value sealIdentity(const Args& args) {
    std::string identity;
    for (const IdentityField& field : kIdentityFields) {
        if (const Value text = args[0][field.name]; text.isPresent()) identity += text.text().view();
        identity += '\0';
    }
    toggleSeal(identity);
    const auto* bytes = reinterpret_cast<const uint8_t*>(identity.data());
    return {args.context(), JS_NewArrayBufferCopy(args.context(), bytes, identity.size())};
}

const Controls controls{method<startIdentityServices>("startIdentityServices", 0),
                        method<sealIdentity>("sealIdentity", 1)};

}  // namespace
}  // namespace kelv::sim
