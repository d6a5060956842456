#pragma once

#include <algorithm>

#include "lvgl/ui/basic/tree.h"

// For widgets that depend on objects which scripts may delete, or that keep an object outside themselves.
namespace kelv::ui {

// Nulls a member of `owner` when `object` is freed, if it then points at it, and when the owner is: LVGL may
// go on reading a freed owner, in memory that the module holds.
inline void clearOnDeletion(lv_obj_t* object, lv_obj_t* owner, lv_obj_t*& member) {
    struct Pointer {
        Node::Ref owner;
        lv_obj_t** member;
    };
    struct PointedAt final : Attachment {
        ~PointedAt() override {
            for (const auto& [owner, member] : pointers) {
                if (owner->remains() && *member == address) *member = nullptr;
            }
        }

        const lv_obj_t* address;
        std::vector<Pointer> pointers;
    };
    struct Pointing final : Attachment {
        ~Pointing() override {
            for (lv_obj_t** member : members) *member = nullptr;
        }

        std::vector<lv_obj_t**> members;
    };
    auto& state = attachmentOf<PointedAt>(object);
    state.address = object;
    std::erase_if(state.pointers,
                  [&](const Pointer& known) { return known.member == &member || !known.owner->remains(); });
    state.pointers.push_back({Node::of(owner), &member});
    if (auto& members = attachmentOf<Pointing>(owner).members; !std::ranges::count(members, &member))
        members.push_back(&member);
}

// For an attachment's destructor, which runs in the middle of another deletion. Where LVGL frees the object
// before it is idle, as where the deletion holds it, nothing is left to do: a listener that waits in a loop
// of timer steps would otherwise pile such tasks up until it returns.
inline void deleteWhenIdle(const Node::Ref& node) {
    struct Pending final : Attachment {
        ~Pending() override { withdrawIdle(this); }
    };
    if (!objectOf(node)) return;
    const void* pending = &node->attachment<Pending>();
    withdrawIdle(pending);
    whenIdle(
        [node] {
            if (node->object()) deleteObject(node->object());
        },
        pending);
}

}  // namespace kelv::ui
