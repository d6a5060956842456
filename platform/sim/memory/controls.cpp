#include "platform/sim/module/controls.h"

#include "platform/sim/memory/memory.h"

namespace kelv::sim {
namespace {

int bufferCount() { return static_cast<int>(contiguousBufferCount()); }

const Controls controls{script::method<bufferCount>("contiguousBufferCount", 0)};

}  // namespace
}  // namespace kelv::sim
