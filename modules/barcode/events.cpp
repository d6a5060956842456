#include "modules/barcode/events.h"

#include <array>
#include <mutex>

namespace kelv::barcode {
namespace {

// One slot stays free, to tell a full ring from an empty one.
constexpr size_t kSlots = 32;

std::mutex g_qmtx;
Immortal<std::array<Event, kSlots>> barcode_event_queue;
size_t barcode_event_head = 0;
size_t barcode_event_tail = 0;

size_t after(size_t index) { return (index + 1) % kSlots; }
Event& advance(size_t& index) { return (*barcode_event_queue)[std::exchange(index, after(index))]; }

}  // namespace

void free_barcode_event(BarcodeEvent* event) { delete event; }

bool enqueue_barcode_event(Event event) {
    const std::scoped_lock lock(g_qmtx);
    if (after(barcode_event_tail) == barcode_event_head) {
        std::puts("[DEBUG] barcode event queue full");
        return false;
    }
    advance(barcode_event_tail) = std::move(event);
    return true;
}

Event dequeue_barcode_event() {
    const std::scoped_lock lock(g_qmtx);
    if (barcode_event_head == barcode_event_tail) return nullptr;
    return std::move(advance(barcode_event_head));
}

void clear_barcode_event_queue() {
    const std::scoped_lock lock(g_qmtx);
    while (barcode_event_head != barcode_event_tail) advance(barcode_event_head).reset();
}

}  // namespace kelv::barcode
