#pragma once

#include <cstddef>

// The 2-D accelerator's DRM device. A test makes a request fail, and counts it, by these names: AUTH_MAGIC,
// DROP_MASTER, GET_CAP, PRIME_FD_TO_HANDLE, GEM_CLOSE, MODE_ADDFB2 and MODE_RMFB, each after "DRM_IOCTL_";
// and NON_MASTER, CREATE_ROTATOR, DESTROY_ROTATOR, CREATE_SCALER, DESTROY_SCALER, ROTATE and SCALE, after
// "G2D_".
namespace kelv::sim {

inline constexpr char kAcceleratorPath[] = "/dev/dri/card0";

// What the process holds on the device.
struct AcceleratorUse {
    size_t openFiles = 0;
    size_t gemHandles = 0;
    size_t framebuffers = 0;
    size_t clients = 0;

    bool operator==(const AcceleratorUse&) const = default;
};

AcceleratorUse acceleratorUse();

}  // namespace kelv::sim
