#pragma once

#include "lvgl/ui/basic/memory.h"
#include "lvgl/ui/basic/tree.h"

// For widgets that depend on objects which scripts may delete, or that keep an object outside themselves.
namespace kelv::ui {

// Nulls a member of `owner` when `object` is freed, if it then points at it.
inline void clearOnDeletion(lv_obj_t* object, lv_obj_t* owner, lv_obj_t*& member) {
    struct Pointer {
        Node::Ref owner;
        const void* block;
        lv_obj_t** member;

        // Also where LVGL has freed the owner and goes on reading it, in memory that the module holds.
        bool isRead() const { return owner->remains() || isHeldBlock(block); }
    };
    struct PointedAt final : Attachment {
        ~PointedAt() override {
            for (const Pointer& pointer : pointers) {
                if (pointer.isRead() && *pointer.member == address) *pointer.member = nullptr;
            }
        }

        const lv_obj_t* address;
        std::vector<Pointer> pointers;
    };
    auto& state = attachmentOf<PointedAt>(object);
    state.address = object;
    std::erase_if(state.pointers,
                  [&](const Pointer& known) { return known.member == &member || !known.isRead(); });
    state.pointers.push_back({Node::of(owner), owner, &member});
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
