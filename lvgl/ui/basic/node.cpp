#include "lvgl/ui/basic/node.h"

#include <algorithm>

#include "lvgl/ui/basic/event.h"
#include "lvgl/ui/basic/memory.h"
#include "lvgl/ui/basic/tree.h"

namespace kelv::ui {
namespace {

const lv_event_t* listened = nullptr;
// The event whose listener runs the step of LVGL's timers in progress, if one does. What a timer, an
// animation or the input device sends in that step has it, or one around it, for the event before.
const lv_event_t* stepBegunIn = nullptr;
// Listeners that fire each other from inside would overflow the stack, or run for ever with two calls in
// each; and those of one call can keep it going for ever, as DELETE listeners that make new children for a
// clean. So the calls are counted from the last entry from the top: a script's call, or an event of a step.
int nesting = 0;
unsigned calls = 0;
unsigned countedEntry = 0;
constexpr int kMaxNesting = 50;
constexpr unsigned kMaxCalls = 10000;

bool mustCutOff() {
    if (countedEntry != runtime.entries || (!runtime.depth && !nesting))
        countedEntry = runtime.entries, calls = 0;
    if (nesting < kMaxNesting && ++calls <= kMaxCalls) return false;
    if (nesting == kMaxNesting || calls == kMaxCalls + 1) {
        LV_LOG_ERROR("listeners keep firing each other: not called for the rest");
    }
    return true;
}

Interrupted interruptedBy(lv_event_code_t code) {
    switch (code) {
        case LV_EVENT_HIT_TEST ... LV_EVENT_DRAW_PART_END:
        case LV_EVENT_GET_SELF_SIZE:
            return Interrupted::kQuestion;
        case LV_EVENT_STYLE_CHANGED:  // sent at once by every style change, so it can fire itself for ever
            return Interrupted::kUpdate;
        default:
            return Interrupted::kNothing;
    }
}

// A harmless event can come from the handler of a delicate one, so all those in progress count.
Interrupted interruptedBy(const lv_event_t* event) {
    Interrupted worst = Interrupted::kNothing;
    for (; event; event = event->prev) worst = std::max(worst, interruptedBy(event->code));
    // LVGL lays out again for as long as its listeners change sizes, which can go on for ever: past a limit,
    // their changes wait for the layout's end.
    constexpr unsigned kLayoutListenerLimit = 1000;
    if (runtime.layouts && ++runtime.layoutListeners > kLayoutListenerLimit) {
        worst = std::max(worst, Interrupted::kUpdate);
    }
    return worst;
}

}  // namespace

struct Node::Listener {
    const BasicComponent* owner;
    uint32_t filter;  // LVGL compares all 32 bits
    script::Kept callback;
    script::Kept userData;
    int hook;

    bool wants(lv_event_code_t code, bool beforeWidget) const {
        const uint32_t wanted = filter & ~uint32_t(LV_EVENT_PREPROCESS);
        return bool(filter & LV_EVENT_PREPROCESS) == beforeWidget &&
               (wanted == LV_EVENT_ALL || wanted == uint32_t(code));
    }
};

const Node::Ref& Node::of(lv_obj_t* object) {
    if (!find(object)) {
        const auto node = std::make_shared<Node>();
        node->self_ = node;
        node->live_ = node->remains_ = object;
        object->user_data = node.get();
    }
    return find(object)->self_;
}

// LVGL has room for 63 callbacks on an object, so listeners share one for each phase, unless a callback of
// LVGL's own came after it: then those added later get another, to run after LVGL's, as long as there is
// room. Its user data tells the hook and the phase.
constexpr uint8_t kMostHooked = 56;

void* hookData(int hook, bool beforeWidget) {
    return reinterpret_cast<void*>(uintptr_t(hook) << 1 | beforeWidget);
}

// Those whose listeners are all gone, where no event of the object is on its way through its callbacks: LVGL
// would skip the callback after one removed under it.
void Node::dropIdleHooks() {
    for (const lv_event_t* event = listenedEvent(); event; event = event->prev) {
        if (event->current_target == live_) return;
    }
    std::erase_if(hooked_, [this](const std::pair<int, bool>& hooked) {
        const auto [hook, beforeWidget] = hooked;
        if (std::ranges::any_of(listeners_, [hook](const auto& listener) { return listener->hook == hook; }))
            return false;
        lv_obj_remove_event_cb_with_user_data(live_, EventCallback, hookData(hook, beforeWidget));
        if (hooks_[beforeWidget] == hook) hooks_[beforeWidget] = kAllHooks;
        return true;
    });
}

void Node::addListener(const BasicComponent* owner, uint32_t code, script::View callback,
                       script::View userData) {
    const bool beforeWidget = code & LV_EVENT_PREPROCESS;
    if (isOvertaken_[beforeWidget]) dropIdleHooks();
    int& hook = hooks_[beforeWidget];
    if (hook == kAllHooks || (isOvertaken_[beforeWidget] && live_->spec_attr->event_dsc_cnt < kMostHooked)) {
        hook = nextHook_++;
        isOvertaken_[beforeWidget] = false;
        hooked_.emplace_back(hook, beforeWidget);
        const auto phase = beforeWidget ? LV_EVENT_PREPROCESS : lv_event_code_t(0);
        lv_obj_add_event_cb(live_, EventCallback, lv_event_code_t(LV_EVENT_ALL | phase),
                            hookData(hook, beforeWidget));
    }
    listeners_.push_back(
        std::make_shared<Listener>(owner, code, script::Kept(callback), script::Kept(userData), hook));
}

void Node::removeListeners(const BasicComponent* owner, const script::View* callback) {
    // Releasing a callback can finalize another component of this object, which comes back here.
    std::vector<std::shared_ptr<Listener>> removed;
    std::erase_if(listeners_, [&](const auto& listener) {
        const bool matches =
            listener->owner == owner && (!callback || listener->callback.get().isSameObject(*callback));
        if (matches) removed.push_back(listener);
        return matches;
    });
    for (const auto& listener : removed) listener->callback.reset();  // a dispatch in progress skips it
}

const lv_event_t* listenedEvent() { return listened; }

uint32_t stepTimers() {
    const unsigned outer = std::exchange(calls, 0);
    const lv_event_t* const outerStep = std::exchange(stepBegunIn, listened);
    const uint32_t wait = lv_timer_handler();
    stepBegunIn = outerStep;
    calls = outer;
    return wait;
}

bool comesInsideAnother(const lv_event_t* event) {
    for (const lv_event_t* outer = stepBegunIn; outer; outer = outer->prev) {
        // One that was in progress before the step, as the listener's own, came where its chain says.
        if (event == outer) break;
        if (event->prev == outer) return false;
    }
    return event->prev;
}

void Node::dispatch(lv_event_t* event, bool beforeWidget, int hook) {
    if (event->code == LV_EVENT_DELETE) announced_ = true;
    std::vector<std::shared_ptr<Listener>> chosen;
    for (const auto& listener : listeners_) {
        const bool isReached = hook == kAllHooks || listener->hook == hook;
        if (isReached && listener->wants(event->code, beforeWidget)) chosen.push_back(listener);
    }
    if (chosen.empty()) return;

    if (mustCutOff()) return;
    const Ref self = self_;  // a listener may free the object
    const Interruption interruption(interruptedBy(event));
    ++nesting;
    const lv_event_t* const outer = std::exchange(listened, event);
    for (const auto& listener : chosen) {
        // As LVGL, which stops once the target or this object is freed.
        if (event->deleted || !live_ || !isLive(event->target)) break;
        if (listener->callback) callListener(listener->callback, listener->userData, event);
    }
    --nesting;
    listened = outer;
}

void Node::dispatchAround(lv_event_t* event) {
    dispatch(event, true);
    dispatch(event, false);
}

void Node::announceDeletion() {
    if (std::exchange(announced_, true) || !live_) return;
    lv_event_t event{};
    event.target = event.current_target = live_;
    event.code = LV_EVENT_DELETE;
    event.prev = const_cast<lv_event_t*>(listened);  // so that what is in progress stays known
    dispatchAround(&event);
}

void Node::markDeleted() {
    live_ = nullptr;
    std::exchange(listeners_, {});
}

void Node::tellAttachments() {
    // By index, since each may add attachments to the object.
    for (size_t index = 0; index < attachments_.size(); ++index) attachments_[index].second->objectDeleted();
}

void Node::objectFreed() {
    const Ref self = std::move(self_);
    remains_->user_data = nullptr;
    remains_ = nullptr;
    markDeleted();
    std::exchange(attachments_, {});
}

void EventCallback(lv_event_t* event) {
    // LVGL going on with an object that a listener deleted: none of it is for scripts.
    if (isWithinHeldObject(event->target) || isWithinHeldObject(event->current_target)) return;
    if (isQuietRemoval(event)) return;
    const auto hook = reinterpret_cast<uintptr_t>(event->user_data);
    Node::find(event->current_target)->dispatch(event, hook & 1, int(hook >> 1));
}

}  // namespace kelv::ui
