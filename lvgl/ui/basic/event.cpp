/*
 * Carries LVGL events to script listeners, and lets scripts send events of their own. callListener
 * wraps the event in a record that is valid while the listener runs, then cuts it off, because
 * LVGL's event does not outlast the call but a script may keep the object. The Draw objects made
 * from a draw event share one pointer with the record, so they lose their descriptors at the same
 * moment.
 */
#include "lvgl/ui/basic/event.h"

#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/draw.h"

namespace kelv::ui {
namespace {

struct Event final : Record {
    static constexpr JSClassID& kClassId = NativeEventClassId;
    // The listener keeps the user data; the event's object only shows it, and may be kept in it.
    Event(lv_event_t* current, View data) : event(current) { userData.set(data, false); }

    // Nulls the pointer itself, not a copy, so each Draw that shares it finds no part from now on.
    // There is none if the script did not ask for the part.
    void end() {
        event = nullptr;
        if (drawPart) *drawPart = nullptr;
    }

    void markValues(JSRuntime* engine, JS_MarkFunc* marker) const override { userData.mark(engine, marker); }

    lv_event_t* event;
    Slot userData;
    Draw::PartLink drawPart;
};

Value lvEventGetUserData(const Event& self) { return self.userData.get(); }

// Reads the field directly, since lv_event_get_target is intercepted to return current_target. For
// an event that bubbled up from a child, this gives the child.
lv_obj_t* lvEventGetTarget(const Event& self) { return self.event ? self.event->target : nullptr; }

std::optional<Value> lvEventGetDrawPartDsc(Event& self) {
    lv_obj_draw_part_dsc_t* part = self.event ? lv_event_get_draw_part_dsc(self.event) : nullptr;
    if (!part) return std::nullopt;
    // Made once per event: a second call reuses the link, so end() reaches the objects of both.
    if (!self.drawPart) self.drawPart = std::make_shared<lv_obj_draw_part_dsc_t*>(part);

    // The area is copied, so the corners stay readable after the event; without an area they are
    // all 0.
    const lv_area_t area = part->draw_area ? *part->draw_area : lv_area_t{};
    Value corners = newFields({{"x1", area.x1}, {"y1", area.y1}, {"x2", area.x2}, {"y2", area.y2}});
    corners.set("draw_area", newObject<Area>(area));

    Value result = Value::object(mainCtx);
    result.set("class_p", classNumber(part->class_p))
        .set("type", int32_t(part->type))
        .set("id", int32_t(part->id))
        .set("draw_area", corners)
        .set("dsc", newObject<Draw>(self.drawPart, Draw::kWholePart))
        .set("rect_dsc", newObject<Draw>(self.drawPart, Draw::kPartsRectangle))
        .set("label_dsc", newObject<Draw>(self.drawPart, Draw::kPartsLabel));
    return result;
}

// LVGL's handlers of these events read a parameter or an input device that a script cannot give.
bool needsMoreThanACode(const lv_obj_t* target, int code) {
    switch (code) {
        case LV_EVENT_KEY:
        case LV_EVENT_HIT_TEST ... LV_EVENT_DRAW_PART_END:
        case LV_EVENT_DELETE:
        case LV_EVENT_SIZE_CHANGED:
        case LV_EVENT_GET_SELF_SIZE:
            return true;
        case LV_EVENT_PRESSED:
            return lv_obj_check_type(target, &lv_colorwheel_class);
        default:
            return false;
    }
}

std::optional<int> lvEventSend(lv_obj_t* target, int code) {
    // Widgets would take a code with the listeners' flag in it for the plain one, unseen by any guard.
    const bool isDisguised =
        code & LV_EVENT_PREPROCESS && uint32_t(code - LV_EVENT_PREPROCESS) < _LV_EVENT_LAST;
    // LV_EVENT_PREPROCESS + LV_EVENT_CLICKED leaves LV_EVENT_CLICKED, which is below
    // _LV_EVENT_LAST, and is refused.
    if (isDisguised || needsMoreThanACode(target, code)) return std::nullopt;
    const Node::Ref node = Node::of(target);  // a listener may free it
    const EndingWithEvents ending;
    lv_event_send(target, lv_event_code_t(code), nullptr);
    // The node outlives the object, so it can be asked where target may already dangle.
    return node->object() ? LV_RES_OK : LV_RES_INV;
}

constexpr Method kMethods[] = {
    method<lvEventGetUserData>("lvEventGetUserData", 0),
    method<lvEventGetTarget>("lvEventGetTarget", 0),
    method<lvEventGetDrawPartDsc>("lvEventGetDrawPartDsc", 0),
};
constexpr Method kStatics[] = {function<lvEventSend, kChecked | kChanges>("lvEventSend", 2)};

}  // namespace

constinit const Class NativeEvent{.methods = kMethods, .statics = kStatics};

void callListener(const script::Kept& callback, const script::Kept& userData, lv_event_t* event) {
    auto owned = std::make_unique<Event>(event, userData.get());
    // Taken before the move empties owned; the object then keeps the record alive until after
    // end().
    Event& record = *owned;
    const Value object = newObject(Event::kClassId, std::move(owned));
    if (object.isException()) return script::discardException(mainCtx);
    callScript(callback, {object.raw()});
    record.end();
}

}  // namespace kelv::ui
