#pragma once

#include <kelv/eid.h>

// The eID library's ways to the card, the identity-decoding service and the web. It calls them on the
// script's thread, from inside the script's own call.
namespace kelv::eid {

// For one reading of a card. Also restores the service record, which the libraries may write to.
eid_io_callbacks cardTransports(int nfcSelector);

int http_request_callback(void* user, const eid_http_call* call, eid_http_answer* answer);

}  // namespace kelv::eid
