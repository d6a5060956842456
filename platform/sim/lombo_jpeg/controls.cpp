#include "platform/sim/module/controls.h"

#include "platform/sim/lombo_jpeg/decoder.h"

namespace kelv::sim {
namespace {

const Controls controls{script::method<openDecoderCount>("jpegDecoderCount", 0)};

}  // namespace
}  // namespace kelv::sim
