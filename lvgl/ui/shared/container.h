#pragma once

#include "lvgl/ui/basic/limits.h"
#include "lvgl/ui/basic/node.h"

// What LVGL's container widgets take for granted, and scripts do not honour.
namespace kelv::ui {

// Nulls a member of `owner` when `child` is freed, if it then points at it. A child serves one such member.
inline void clearOnDeletion(lv_obj_t* child, lv_obj_t* owner, lv_obj_t*& member) {
    struct BackPointer final : Attachment {
        ~BackPointer() override {
            if (owner->remains() && *member == child) *member = nullptr;
        }

        const lv_obj_t* child;
        Node::Ref owner;
        lv_obj_t** member;
    };
    auto& pointer = attachmentOf<BackPointer>(child);
    pointer.child = child;
    pointer.owner = Node::of(owner);
    pointer.member = &member;
}

// Lets the event callback that a widget gave `object` on creation see only the events that `isSafe`, and none
// that bubble up from a child. Listeners still get all of them.
template <bool (*isSafe)(lv_obj_t* object, lv_event_code_t code)>
void guardOwnCallback(lv_obj_t* object) {
    static lv_event_cb_t own;
    // LVGL keeps the type of the list's entries to itself. The callback is their first member.
    auto& first = *reinterpret_cast<lv_event_cb_t*>(object->spec_attr->event_dsc);
    own = std::exchange(first, [](lv_event_t* event) {
        if (event->target == event->current_target && isSafe(event->target, lv_event_get_code(event)))
            own(event);
    });
}

// No icon in place of a text that LVGL would read as an image record.
inline const char* iconOrNone(const char* text) { return isImageSource(text) ? text : nullptr; }

}  // namespace kelv::ui
