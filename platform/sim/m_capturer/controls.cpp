#include "platform/sim/module/controls.h"

#include "platform/sim/m_capturer/capturer.h"

namespace kelv::sim {
namespace {

void setSensorTypeControl(const script::Args& args) { setSensorType(args.int32(0)); }

const Controls controls{script::method<setSensorTypeControl>("setSensorType", 1)};

}  // namespace
}  // namespace kelv::sim
