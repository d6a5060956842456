#pragma once

#include <osdp.h>

#include <array>
#include <memory>
#include <optional>

#include "script/value.h"

// What both roles share: the open LibOSDP contexts, and how one is set up.
namespace kelv::osdp {

using Key = std::array<uint8_t, 16>;

// A set-up record with what it points to. LibOSDP copies all of it.
struct Setup {
    // The defaults on the byte channel args[0], with the name and the numbers at the top of args[1].
    explicit Setup(const script::Args& args);
    // Replaces the key's first bytes.
    void overlayKey(std::span<const uint8_t> bytes);

    osdp_pd_info_t info{};
    script::Text name;
    Key key;
};

struct Role {
    const char* name;
    osdp_t* (*setup)(const osdp_pd_info_t*);
    void (*refresh)(osdp_t*);
    void (*teardown)(osdp_t*);

    // The new link's handle.
    std::optional<int> open(const Setup& setup) const;
    std::nullopt_t refuseSetup() const;
    // Null unless the handle is open in this role. Whoever found a context may go on using it after a script
    // has torn it down.
    std::shared_ptr<osdp_t> find(int handle) const;
    bool step(int handle) const;
    bool close(int handle) const;
};

std::shared_ptr<osdp_t> findInEitherRole(int handle);

void channel_flush(void* channel);

}  // namespace kelv::osdp
