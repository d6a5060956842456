#pragma once

#include "lvgl/ui/basic/tree.h"

// For widgets that depend on objects which scripts may delete, or that keep an object outside themselves.
namespace kelv::ui {

// Nulls a member of `owner` when `object` is freed, if it then points at it.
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
    auto& state = attachmentOf<PointedAt>(object);
    state.address = object;
    std::erase_if(state.pointers,
                  [&](const Pointer& known) { return known.member == &member || !known.owner->remains(); });
    state.pointers.push_back({Node::of(owner), &member});
}

// For an attachment's destructor, which runs in the middle of another deletion.
inline void deleteWhenIdle(const Node::Ref& node) {
    if (!objectOf(node)) return;
    whenIdle([node] {
        if (node->object()) deleteObject(node->object());
    });
}

}  // namespace kelv::ui
