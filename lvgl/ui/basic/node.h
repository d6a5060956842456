#pragma once

#include <lvgl.h>

#include <memory>
#include <vector>

#include "lvgl/ui/basic/runtime.h"

namespace kelv::ui {

class BasicComponent;

// Whether scripts may delete or move an object. See tree.h.
enum class Role {
    kUnknown,  // LVGL made it: a part if it is inside a widget that keeps pointers to its children
    kFree,
    kAnchored,  // it may be deleted, but stays in its widget until then
};

// Anything that has to live as long as an LVGL object. It is destroyed right after the object and all below
// it, when LVGL is in the middle of nothing else, so its destructor is the place to forget the object.
struct Attachment {
    virtual ~Attachment() = default;
    // Once scripts see the object as deleted, which may be long before it is freed: the place to delete what
    // goes with it, so that scripts see both go at once.
    virtual void objectDeleted() {}
};

// What the module knows of one LVGL object, shared by all of its components. It outlives the object for as
// long as a Ref remains, so a Ref is the safe way to remember an object.
class Node {
public:
    using Ref = std::shared_ptr<Node>;

    static const Ref& of(lv_obj_t* object);
    static Node* find(const lv_obj_t* object) { return static_cast<Node*>(object->user_data); }
    // False for an object that scripts already see as deleted.
    static bool isLive(const lv_obj_t* object) { return !find(object) || find(object)->live_; }

    // Null from the moment that its deletion is asked for.
    lv_obj_t* object() const { return live_; }
    // Null only once LVGL has freed it.
    lv_obj_t* remains() const { return remains_; }

    // The object's one T, made on first use.
    template <class T>
    T& attachment() {
        static constinit char kind;
        for (const auto& [key, value] : attachments_) {
            if (key == &kind) return static_cast<T&>(*value);
        }
        return static_cast<T&>(*attachments_.emplace_back(&kind, std::make_unique<T>()).second);
    }

    void addListener(const BasicComponent* owner, uint32_t code, script::View callback,
                     script::View userData);
    // Those of `owner` that have this callback, or all of them.
    void removeListeners(const BasicComponent* owner, const script::View* callback = nullptr);
    // LVGL, or the module in its place, gave the object a callback of its own after scripts' listeners: those
    // added from now on run after it, as in LVGL.
    void callbackAdded() { isOvertaken_[0] = isOvertaken_[1] = true; }
    static constexpr int kAllHooks = -1;
    // To the listeners of the phase that LVGL reaches through the hook, or through any.
    void dispatch(lv_event_t* event, bool beforeWidget, int hook = kAllHooks);
    // To the listeners of both phases, for an event that the module sends in LVGL's place.
    void dispatchAround(lv_event_t* event);

    // The three steps of a deletion.
    void announceDeletion();
    void markDeleted();
    void objectFreed();
    // Calls objectDeleted on each attachment.
    void tellAttachments();

    bool isBeingDeleted() const { return announced_; }
    void setBeingDeleted() { announced_ = true; }

    static inline uint64_t lastSerial = 0;
    const uint64_t serial = ++lastSerial;
    Role role = Role::kUnknown;
    BasicComponent* creator = nullptr;  // the one component that has a script object
    // Asked right before the widget's own handler takes an event. False skips that handler and nothing else.
    bool (*canHandle)(lv_event_t* event) = nullptr;

private:
    struct Listener;

    Ref self_;  // the LVGL object's reference
    lv_obj_t* live_ = nullptr;
    lv_obj_t* remains_ = nullptr;
    bool announced_ = false;
    // After and before the widget's own handler: the latest of the callbacks through which LVGL reaches the
    // listeners, and whether one of LVGL's own came after it.
    int hooks_[2] = {kAllHooks, kAllHooks};
    bool isOvertaken_[2] = {};
    int nextHook_ = 0;
    std::vector<std::pair<int, bool>> hooked_;  // each hook, with its phase
    void dropIdleHooks();
    std::vector<std::shared_ptr<Listener>> listeners_;
    std::vector<std::pair<const void*, std::unique_ptr<Attachment>>> attachments_;
};

template <class T>
T& attachmentOf(lv_obj_t* object) {
    return Node::of(object)->attachment<T>();
}

inline lv_obj_t* objectOf(const Node::Ref& node) { return node ? node->object() : nullptr; }

extern "C" KELV_EXPORT void EventCallback(lv_event_t* event);

// The event whose listeners are running, the innermost if they nest; null outside them.
const lv_event_t* listenedEvent();

// Whether LVGL sends the event from its handling of another event, rather than straight from a step of its
// timers, also where a listener runs that step: LVGL then chains it to the listener's event too.
bool comesInsideAnother(const lv_event_t* event);

// lv_timer_handler. Listeners that fire each other are counted from the last entry from the top; but a
// listener that waits in a loop of steps, as a dialog does, is no such chain, and what each of its steps sets
// off is counted on its own, as for a step from the top.
uint32_t stepTimers();

}  // namespace kelv::ui
