/*
 * Adapts LVGL object calls to signatures that the binding templates can convert arguments for, and
 * builds the method table that classes with a create function get on their prototype. One list,
 * base_methods.inc, is expanded twice: first into exported C entry points, then into table entries
 * that point at them. A script call enters such a function, and detail::native checks and converts
 * its arguments before the listed function runs.
 */
#include "lvgl/ui/basic/base_native.h"

#include "lvgl/ui/basic/style.h"
#include "lvgl/ui/basic/tree.h"

namespace kelv::ui {
namespace {

void addEventCb(BasicComponent& self, Function callback, int code, View userData) {
    self.addEventListener(code, callback, userData);
}

void removeEventCb(BasicComponent& self, View callback) {
    callback.isFunction() ? self.removeEventListener(callback) : self.removeAllEventListener();
}

// What the listeners change during the layout is postponed, and needs another.
void updateLayout(lv_obj_t* object) {
    if (mustNotLayOut()) return;
    const size_t waiting = postponedCount();
    lv_obj_update_layout(object);
    if (postponedCount() == waiting) return;
    // Holds the node, not the object, because a postponed call may delete the object first;
    // node->object() is then null. The repetition ends with a layout during which nothing gets
    // postponed.
    postpone([node = Node::of(object)] {
        if (node->object()) updateLayout(node->object());
    });
}

void alignTo(lv_obj_t* object, const lv_obj_t* base, lv_align_t align, lv_coord_t x, lv_coord_t y) {
    if (object->parent) lv_obj_align_to(object, base, align, x, y);
}

void scrollToView(lv_obj_t* object, lv_anim_enable_t animate) {
    if (object->parent) lv_obj_scroll_to_view(object, animate);
}

void setParent(BasicComponent& self, BasicComponent& parent) {
    if (moveToParent(self.obj(), parent.obj())) self.parent = parent.node;
}

View getParent(BasicComponent& self) {
    const BasicComponent* parent = objectOf(self.parent) ? self.parent->creator : nullptr;
    return {mainCtx, parent && parent->isRegistered ? parent->jsObject : JS_NULL};
}

// False, where other methods give undefined, for a wrong argument and for a deleted object.
template <auto test>
std::optional<bool> has(View self, View bits) {
    if (!bits.isNumber()) return false;
    // Takes `this` as a View because an lv_obj_t* parameter would refuse a deleted object before
    // this runs. No component at all gives nullopt, which resultOf turns into undefined.
    const BasicComponent* component = componentOf(self);
    if (!component) return std::nullopt;
    return component->obj() && test(component->obj(), bits.int32());
}

// The unnamed Passed makes the binding refuse a call that leaves out the argument after the
// selector; its value is not used.
void setStyleSize(lv_obj_t* object, lv_coord_t size, lv_style_selector_t selector, Passed) {
    lv_obj_set_style_size(object, size, selector);
}

void setTextFont(lv_obj_t* object, const Font& font, View selector) {
    if (font.font) lv_obj_set_style_text_font(object, font.font, selector.isNumber() ? selector.int32() : 0);
}

void doNothingWith(View) {}

JSValue notRealized(const char* function, int line) {
    _lv_log_add(LV_LOG_LEVEL_USER, "lvgl/ui/basic/base_native", line, function, "Not yet realized");
    return JS_UNDEFINED;
}

}  // namespace

void onClick(BasicComponent& self, Function callback, View userData) {
    self.addEventListener(LV_EVENT_CLICKED, callback, userData);
}

#define METHOD(name, cName, length, function, ...)                                                          \
    extern "C" KELV_EXPORT JSValue cName(JSContext* ctx, JSValueConst self, int argc, JSValueConst* argv) { \
        return detail::native<function, kHasThis __VA_OPT__(| __VA_ARGS__)>(ctx, self, argc, argv);         \
    }
#define NOT_REALIZED(name, cName, length)                                                \
    extern "C" KELV_EXPORT JSValue cName(JSContext*, JSValueConst, int, JSValueConst*) { \
        return notRealized(#cName, __LINE__);                                            \
    }
#include "lvgl/ui/basic/base_methods.inc"
#undef METHOD
#undef NOT_REALIZED

// The variadic tail swallows the function and its options, so NOT_REALIZED, which has just three
// arguments, can share this macro.
#define METHOD(name, cName, length, ...) script::method(#name, length, cName),
#define NOT_REALIZED METHOD
static constexpr Method kBaseMethods[] = {
#include "lvgl/ui/basic/base_methods.inc"
};

constinit const std::span<const Method> lvObjBaseFuncs = kBaseMethods;

}  // namespace kelv::ui
