#include "lvgl/ui/shared/child_registry.h"

#include <algorithm>

#include "lvgl/ui/shared/number_set.h"

namespace kelv::ui {
namespace {

class ChildRegistry final : public Attachment {
public:
    uint32_t nextNumber() { return nextObjIndex_++; }

    uint32_t add(void* child, Node::Ref node) {
        std::erase_if(objMap_, [](const Entry& entry) { return entry.isDeleted(); });
        auto entry = std::ranges::find(objMap_, child, &Entry::child);
        if (entry == objMap_.end()) {
            entry = objMap_.insert(entry, {child, std::move(node), {}});
        } else if (nextObjIndex_ > INT32_MAX) {
            return entry->numbers.last();  // polling must not use up the numbers that new children need
        }
        entry->numbers.add(nextNumber());
        return entry->numbers.last();
    }

    void forget(void* child) {
        std::erase_if(objMap_, [child](const Entry& entry) { return entry.child == child; });
    }

    std::optional<void*> find(uint32_t number) const {
        for (const Entry& entry : objMap_) {
            if (!entry.isDeleted() && entry.numbers.contains(number)) return entry.child;
        }
        return std::nullopt;
    }

private:
    struct Entry {
        void* child;
        Node::Ref node;  // only of an LVGL object
        NumberSet numbers;

        bool isDeleted() const { return node && !node->object(); }
    };

    uint32_t nextObjIndex_ = 0;
    std::vector<Entry> objMap_;
};

// The other widgets have no method that takes a child, so their numbers need not be remembered.
bool looksChildrenUp(const lv_obj_t* owner) {
    return owner->class_p == &lv_menu_class || owner->class_p == &lv_tileview_class;
}

Value newWrapper(lv_obj_t* object, uint32_t number) {
    Value wrapper = wrapLvObj(object);
    if (!wrapper.isException()) wrapper.set("objIndex", int32_t(number));
    return wrapper;
}

}  // namespace

Value wrapIndexedChild(lv_obj_t* owner, lv_obj_t* child) {
    auto& registry = attachmentOf<ChildRegistry>(owner);
    if (!looksChildrenUp(owner)) return newWrapper(child, registry.nextNumber());
    return newWrapper(child, registry.add(child, child ? Node::of(child) : nullptr));
}

Value wrapIndexedChild(lv_obj_t* owner, lv_span_t* child) {
    return newWrapper(nullptr, attachmentOf<ChildRegistry>(owner).add(child, nullptr));
}

void forgetSpan(lv_obj_t* owner, lv_span_t* span) {
    if (span) attachmentOf<ChildRegistry>(owner).forget(span);
}

std::optional<void*> findChild(lv_obj_t* owner, View argument) {
    if (!argument.isObject()) return std::nullopt;
    const int32_t number = argument["objIndex"].int32();
    return attachmentOf<ChildRegistry>(owner).find(number);
}

// Without a value, the engine would hand the script its marker for uninitialised variables.
Value missedChild() { return {mainCtx, JS_Throw(mainCtx, JS_NULL)}; }

}  // namespace kelv::ui
