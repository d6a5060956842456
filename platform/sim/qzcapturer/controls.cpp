#include "platform/sim/module/controls.h"

#include "platform/sim/qzcapturer/capturer.h"

namespace kelv::sim {
namespace {

using script::method;

std::optional<int> openCameraControl(const script::Args& args) { return openCamera(args.text(0).view()); }

const Controls controls{
    method<openCameraControl>("openCamera", 1),
    method<cameraImageCount>("cameraImageCount", 0),
};

}  // namespace
}  // namespace kelv::sim
