#pragma once

#include <cstdint>
#include <optional>

namespace kelv::sim {

// The size that the hardware JPEG decoder reports for plane 0 or 1 from now on; none for the true size. A
// larger one is also allocated, as by a decoder that rounds up to whole blocks.
void setDecoderPlaneSize(int plane, std::optional<uint32_t> size);

int openDecoderCount();

}  // namespace kelv::sim
