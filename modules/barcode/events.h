#pragma once

#include <kelv/owners.h>

#include <cstdint>

// The decoded symbols on their way from the camera's thread to the script's. Safe on any thread.
namespace kelv::barcode {

struct BarcodeEvent {
    Malloced<char> data;
    int32_t type;
    int32_t quality;
    int32_t timestamp;
};

void free_barcode_event(BarcodeEvent* event);
using Event = Owned<BarcodeEvent, free_barcode_event>;

// False, and the event is dropped, when 31 are already waiting.
bool enqueue_barcode_event(Event event);
// The oldest, or null.
Event dequeue_barcode_event();
void clear_barcode_event_queue();

}  // namespace kelv::barcode
