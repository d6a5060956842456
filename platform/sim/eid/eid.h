#pragma once

#include <kelv/eid.h>

#include <cstddef>

// What the eID library's stand-in shares with its controls, and with tests.
namespace kelv::sim {

// An identity is these texts, each with its terminator. A card holds it sealed.
struct IdentityField {
    const char* name;
    size_t offset;  // in eid_card_info
    size_t size;
};

#define KELV_FIELD(name) \
    IdentityField { #name, offsetof(eid_card_info, name), sizeof eid_card_info::name }
inline constexpr IdentityField kIdentityFields[] = {
    KELV_FIELD(name),      KELV_FIELD(sex),           KELV_FIELD(nation),
    KELV_FIELD(birthday),  KELV_FIELD(address),       KELV_FIELD(idCardNo),
    KELV_FIELD(grantDept), KELV_FIELD(userLifeBegin), KELV_FIELD(userLifeEnd),
};
#undef KELV_FIELD

// The records that the library was last given.
struct EidRecords {
    eid_active_config active;
    eid_reader_config reader;
    eid_io_callbacks io;
};
const EidRecords& lastEidRecords();

}  // namespace kelv::sim
