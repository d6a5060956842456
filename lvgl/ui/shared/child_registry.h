#pragma once

#include "lvgl/ui/basic/binding.h"

// A container widget numbers the wrappers that it hands out, in their "objIndex", and a script names a child
// by any object with such a number. Every call takes a new number, which holds for as long as the child
// lives.
namespace kelv::ui {

// A null child gets a wrapper and a number too. A span's wrapper has no LVGL object.
Value wrapIndexedChild(lv_obj_t* owner, lv_obj_t* child);
Value wrapIndexedChild(lv_obj_t* owner, lv_span_t* child);

template <auto getter>
Value indexed(lv_obj_t* owner) {
    return wrapIndexedChild(owner, getter(owner));
}

// Objects drop out of the registry by themselves, but LVGL tells nobody of a span's end.
void forgetSpan(lv_obj_t* owner, lv_span_t* span);

// None for a miss; null for a number that was handed out for no child. Can run script code.
std::optional<void*> findChild(lv_obj_t* owner, View argument);

// Throws null, for a miss.
Value missedChild();

// The result of `action(child)`, or the exception of a miss. A method that only acts needs kChanges.
template <class Child = lv_obj_t, class Action>
Value withChild(lv_obj_t* owner, View argument, Action action) {
    const auto found = findChild(owner, argument);
    if (!found) return missedChild();
    Child* child = static_cast<Child*>(*found);
    Node::Ref node;
    if constexpr (std::is_same_v<Child, lv_obj_t>) node = child ? Node::of(child) : nullptr;
    const Working working{node.get()};
    if constexpr (std::is_void_v<decltype(action(child))>) {
        action(child);
        return {mainCtx, JS_UNDEFINED};
    } else {
        return {mainCtx, detail::resultOf<0>(mainCtx, action(child))};
    }
}

}  // namespace kelv::ui
