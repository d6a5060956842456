#include "lvgl/ui/basic/tree.h"

#include <kelv/owners.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <ranges>
#include <span>

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/basic/memory.h"

KELV_INTERCEPTS(lv_obj_del);
KELV_INTERCEPTS(_lv_obj_destruct);
KELV_INTERCEPTS(lv_obj_set_parent);
KELV_INTERCEPTS(lv_obj_class_init_obj);
KELV_INTERCEPTS(lv_obj_update_layout);
KELV_INTERCEPTS(lv_obj_align_to);
KELV_INTERCEPTS(lv_obj_readjust_scroll);

namespace kelv::ui {
namespace {

// LVGL walks the tree by recursion.
constexpr int kMaxDepth = 200;

// These keep pointers to the objects that they build inside themselves, or find them by position.
constexpr const lv_obj_class_t* kComposites[] = {
    &lv_calendar_class, &lv_dropdownlist_class, &lv_menu_class,     &lv_roller_class,
    &lv_spinbox_class,  &lv_tabview_class,      &lv_textarea_class, &lv_win_class,
};

int awaitingFree = 0;

// The events that LVGL is sending from other files, outermost first.
struct Sent {
    const lv_obj_t* target;
    lv_event_code_t code;
};
std::vector<Sent> sendings;
// What LVGL has in hand: the objects that it moves, and those that it lays out for a caller.
std::vector<const lv_obj_t*> inHand;
// The objects that LVGL builds, whose widgets go on to fill them, and may not have taken them yet.
std::vector<const lv_obj_t*> building;
// The objects that methods in progress work on, with the depth of each call.
std::vector<std::pair<int, const Node*>> workedOn;

// What was in progress at a moment: what LVGL had in hand and was building, up to these counts, the calls of
// scripts up to this depth, and the event being listened to, with those around it.
struct Progress {
    size_t inHand;
    size_t building;
    int depth;
    const lv_event_t* listened;
};

// What LVGL is freeing at this moment: each top object with all below it, or only what is below it. Known by
// their nodes, since LVGL can give a freed object's address to one that a listener makes before the end.
struct Teardown {
    Node::Ref top;
    bool withTop;
    const lv_obj_t* quietParent;  // whose listeners heard of it already, or hear nothing, as of a clean
    size_t sendings;              // the number of events being sent when it began: the next is one of its own
    Progress begun;               // what it began inside of, and what goes on once it ends
    Node::Ref after;              // what LVGL goes on with once it has freed: the top's parent, or the top
    bool byScript;                // a script's own deletion, whose call goes on with nothing after LVGL
};
std::vector<Teardown> teardowns;

Progress progressNow() { return {inHand.size(), building.size(), runtime.depth, listenedEvent()}; }

Immortal<std::deque<std::function<void()>>> afterTeardowns;
// The objects within teardowns that LVGL has told of their deletion, in that order, until it frees them, and
// whether it is telling one still: once it has told it, it goes through what is below it and frees that.
// Those not reached yet are whole.
struct Told {
    const lv_obj_t* object;
    bool telling;
    size_t teardowns;  // the number in progress when LVGL reached it: those after began inside its deletion
};
std::vector<Told> reached;

Told* toldOf(const lv_obj_t* object) {
    const auto told = std::ranges::find(reached, object, &Told::object);
    return told == reached.end() ? nullptr : &*told;
}

// One past the innermost teardown in progress that frees the object, or, `orInto`, what goes into it now; 0
// where none does. LVGL goes through the children of what it frees or cleans, and of what it has told of its
// deletion.
size_t freeingOf(const lv_obj_t* object, bool orInto = false) {
    size_t found = 0;
    for (size_t index = 0; index < teardowns.size(); ++index) {
        const lv_obj_t* top = teardowns[index].top->remains();
        if (isWithin(object, top) && (orInto || teardowns[index].withTop || object != top)) found = index + 1;
    }
    for (const Told& told : reached) {
        if (isWithin(object, told.object)) found = std::max(found, told.teardowns);
    }
    return found;
}

// Whose children LVGL has freed, and which it frees next: a child added now would outlive it.
std::vector<const lv_obj_t*> destructing;

// LVGL's lv_obj_del of `top`, or its lv_obj_clean where not `withTop`.
void tearDown(lv_obj_t* top, bool withTop, bool quietly = false, bool byScript = false) {
    Node::Ref after = withTop ? (top->parent ? Node::of(top->parent) : nullptr) : Node::of(top);
    teardowns.push_back({Node::of(top), withTop, quietly ? top->parent : nullptr, sendings.size(),
                         progressNow(), std::move(after), byScript});
    withTop ? __real_lv_obj_del(top) : lv_obj_clean(top);
    teardowns.pop_back();
    while (teardowns.empty() && !afterTeardowns->empty()) {
        const auto task = std::move(afterTeardowns->front());
        afterTeardowns->pop_front();
        task();
    }
}

// Whether lv_obj_del is finishing a teardown that stands in for part of a clean, with `open` events of its
// own being sent, outside any listener that it called: it lays the parent out, readjusts its scroll and tells
// it, none of which a clean does.
bool isFinishingQuietly(const lv_obj_t* parent, size_t open) {
    if (teardowns.empty()) return false;
    const Teardown& innermost = teardowns.back();
    return innermost.quietParent == parent && sendings.size() == innermost.sendings + open &&
           listenedEvent() == innermost.begun.listened;
}

std::span<lv_obj_t*> childrenOf(const lv_obj_t* object) {
    if (!object->spec_attr) return {};
    return {object->spec_attr->children, object->spec_attr->child_cnt};
}

Role roleOf(const lv_obj_t* object) { return Node::find(object) ? Node::find(object)->role : Role::kUnknown; }

// A drop-down's list, a part outside its widget, which deletes it: it outlives the parent that it has.
bool isGuest(const lv_obj_t* object) { return object->class_p == &lv_dropdownlist_class; }

bool isComposite(const lv_obj_t* object) { return std::ranges::count(kComposites, object->class_p); }

// Whether the widget that it belongs to needs it where it is.
bool isPart(const lv_obj_t* object) {
    if (isGuest(object)) return true;
    if (roleOf(object) != Role::kUnknown) return false;
    const lv_obj_t* parent = object->parent;
    return parent && (isComposite(parent) || isPart(parent));
}

bool isLayer(const lv_obj_t* object) { return object == lv_layer_top() || object == lv_layer_sys(); }

bool isTabviewContent(const lv_obj_t* object) {
    const lv_obj_t* view = object->parent;
    return view && view->class_p == &lv_tabview_class && lv_obj_get_child(view, 1) == object;
}

// A drop-down's list.
lv_obj_t* guestOf(const lv_obj_t* object) {
    return object->class_p == &lv_dropdown_class ? reinterpret_cast<const lv_dropdown_t*>(object)->list
                                                 : nullptr;
}

lv_obj_t* widgetOf(const lv_obj_t* guest) {
    return reinterpret_cast<const lv_dropdown_list_t*>(guest)->dropdown;
}

// The drop-down list that holds the object, or is it.
const lv_obj_t* listHolding(const lv_obj_t* object) {
    while (object && !isGuest(object)) object = object->parent;
    return object;
}

// The drop-down whose list holds the object.
const lv_obj_t* openerOf(const lv_obj_t* object) {
    const lv_obj_t* list = listHolding(object);
    return list ? widgetOf(list) : nullptr;
}

// Whether a drop-down that would go is opening with its list on the object: it marks itself open, brings the
// list to the front of the object, where listeners of that move may put more, and only then shows it. A
// drop-down that LVGL builds has not taken its list yet.
bool isOpeningOnto(const lv_obj_t* object, const auto& wouldGo) {
    return std::ranges::any_of(childrenOf(object), [&](const lv_obj_t* list) {
        if (!isGuest(list) || !lv_obj_has_flag(list, LV_OBJ_FLAG_HIDDEN)) return false;
        const lv_obj_t* opener = widgetOf(list);
        return opener && lv_obj_has_state(opener, LV_STATE_CHECKED) && wouldGo(opener);
    });
}

int depthOf(const lv_obj_t* object) { return object ? 1 + depthOf(object->parent) : 0; }

int heightOf(const lv_obj_t* object) {
    int below = 0;
    for (const lv_obj_t* child : childrenOf(object)) below = std::max(below, heightOf(child));
    return 1 + below;
}

// The object and all that dies with it, parents first, but for what is gone for scripts already.
std::vector<Node::Ref> collect(lv_obj_t* object, std::vector<Node::Ref> nodes = {}) {
    if (const Node* node = Node::find(object); node && node->object()) nodes.push_back(Node::of(object));
    for (lv_obj_t* child : childrenOf(object)) {
        if (!isGuest(child)) nodes = collect(child, std::move(nodes));
    }
    return nodes;
}

// The calls in progress that end with the events that they send themselves.
struct Ending {
    size_t sendings;               // where their own events stand among those being sent
    const lv_event_t* outerEvent;  // the one being listened to when they began, on which their chain goes on
    lv_event_code_t code;          // of their events that end them, or LV_EVENT_ALL for any
};
std::vector<Ending> endings;

bool isSent(const Sent& sent, const lv_event_t* event) {
    return sent.target == event->target && sent.code == event->code;
}

// Whether the event is one that a call in progress sends itself, and not one that LVGL sends inside it.
bool endsCall(const lv_event_t* event) {
    return std::ranges::any_of(endings, [&](const Ending& ending) {
        if (ending.sendings >= sendings.size() || !isSent(sendings[ending.sendings], event)) return false;
        if (ending.code != LV_EVENT_ALL && ending.code != event->code) return false;
        const lv_event_t* outer = event->prev;
        while (outer && outer != ending.outerEvent && !isSent(sendings[ending.sendings], outer))
            outer = outer->prev;
        return outer == ending.outerEvent;
    });
}

// Whether LVGL goes on, once the listeners of the event return, with what a deletion would free, whatever
// they did: a text area adds the rest of its text, a widget goes on after its style changed, a drop-down
// opens or closes its list, a text area that scrolled to its cursor goes on to draw that, and a tab view that
// scrolled its content to a tab goes on to mark the tab's button.
bool goesOnAfter(const lv_event_t* event, const auto& wouldGo) {
    if (event->deleted || endsCall(event)) return false;  // LVGL knows that its target is gone, or stops
    const auto targetIs = [event](auto kind) { return lv_obj_has_class(event->target, kind); };
    switch (event->code) {
        case LV_EVENT_INSERT:
        case LV_EVENT_STYLE_CHANGED:  // a widget's own code goes on, as a drop-down opens or closes
            return wouldGo(event->target);
        case LV_EVENT_VALUE_CHANGED:
            return targetIs(&lv_textarea_class) && wouldGo(event->target);
        // They scroll so from their handlers of other events; a finger and an animation scroll outside any.
        case LV_EVENT_SCROLL_BEGIN ... LV_EVENT_SCROLL:
            if (comesInsideAnother(event) &&
                (targetIs(&lv_textarea_class) || isTabviewContent(event->target)) && wouldGo(event->target))
                return true;
            [[fallthrough]];
        // Inside an event, a drop-down moves, places, sizes and scrolls its list as it opens, and goes on.
        case LV_EVENT_SIZE_CHANGED:
        case LV_EVENT_LAYOUT_CHANGED:
        case LV_EVENT_CHILD_CHANGED:
            return comesInsideAnother(event) &&
                   (wouldGo(openerOf(event->target)) || isOpeningOnto(event->target, wouldGo));
        case LV_EVENT_READY:
        case LV_EVENT_CANCEL:
            return targetIs(&lv_dropdown_class) && wouldGo(event->target);
        default:
            return false;
    }
}

// Whether a method called from further out than `depth` works on an object that `matches`: the deleting
// call's own is no obstacle.
bool isWorkedOnFurtherOut(const auto& matches, int depth = runtime.depth) {
    return std::ranges::any_of(
        workedOn, [&](const auto& entry) { return entry.first < depth && matches(entry.second->remains()); });
}

// Whether what was in progress at `since` goes on, once it resumes, with an object that `wouldGo`.
bool goesOnWith(const auto& wouldGo, const Progress& since) {
    const auto anyUpTo = [&](const auto& objects, size_t count) {
        return std::ranges::any_of(std::span(objects).first(std::min(count, objects.size())), wouldGo);
    };
    if (anyUpTo(inHand, since.inHand) || anyUpTo(building, since.building)) return true;
    if (isWorkedOnFurtherOut(wouldGo, since.depth)) return true;
    for (const lv_event_t* event = since.listened; event; event = event->prev) {
        if (goesOnAfter(event, wouldGo)) return true;
    }
    return false;
}

// Whether a target goes with the object, or only with what is below it where not `withTop`: what is in a
// drop-down's list goes with the drop-down.
auto goingWith(const lv_obj_t* object, bool withTop) {
    const auto goes = [=](const lv_obj_t* target) {
        return isWithin(target, object) && (withTop || target != object);
    };
    return [=](const lv_obj_t* target) { return goes(target) || goes(openerOf(target)); };
}

// Wherever they are, LVGL goes through the children of the objects that it has told of their deletion. One
// that it is telling may go, with what holds it: LVGL tells it again and frees it then, and the first telling
// stops there.
bool holdsGoneThrough(const lv_obj_t* object, bool withTop) {
    const auto wouldGo = goingWith(object, withTop);
    return std::ranges::any_of(reached,
                               [&](const Told& told) { return !told.telling && wouldGo(told.object); });
}

// Whether LVGL, or a method further out, goes on with the object or what is in it, other than by going
// through the children of what it deletes.
bool goesOnWithNow(const lv_obj_t* object, bool withTop) {
    return runtime.interrupted == Interrupted::kQuestion ||
           goesOnWith(goingWith(object, withTop), progressNow());
}

// Whether LVGL, or a method further out, would go on with what is below `object` (and `object` itself,
// `withTop`) as it was, were that freed now, in a way that its held memory does not make safe: while LVGL
// draws, while it frees, builds, moves or opens something that would go, and after a few events.
bool freeingMustWait(const lv_obj_t* object, bool withTop) {
    return holdsGoneThrough(object, withTop) || goesOnWithNow(object, withTop);
}

void withdraw(lv_obj_t* object);

// Listeners may make objects in it or move them in, which go too, so the tree is walked afresh after them
// until all have heard. What dies with the objects goes for scripts with them, though it may be freed later.
void markDeleted(lv_obj_t* object) {
    for (bool told = true; told;) {
        told = false;
        for (const auto& node : collect(Node::of(object)->remains())) {
            if (!isWithin(node->object(), object) || node->isBeingDeleted()) continue;
            node->announceDeletion();
            told = true;
        }
    }
    const std::vector<Node::Ref> nodes = collect(object);
    for (const auto& node : nodes) node->markDeleted();
    for (const auto& node : nodes) {
        lv_obj_t* guest = node->remains() ? guestOf(node->remains()) : nullptr;
        if (guest && Node::isLive(guest)) withdraw(guest);
    }
    for (const auto& node : nodes) node->tellAttachments();
}

// A guest goes with its widget, which deletes it, and cannot do without it. LVGL may free it first, along
// with the widget. A guest sits right on a screen or a layer, the only place where it can outlive its widget.
void rehouseGuests(lv_obj_t* object) {
    const Working working(Node::of(object).get());
    lv_obj_t* shelter = lv_layer_sys();
    if (!shelter) return;  // the display is going, and its system layer went first
    std::vector<lv_obj_t*> orphans;
    for (lv_obj_t* child : childrenOf(object)) {
        if (isGuest(child) && !isWithin(widgetOf(child), object)) orphans.push_back(child);
    }
    for (lv_obj_t* guest : orphans) {
        lv_obj_add_flag(guest, LV_OBJ_FLAG_HIDDEN);
        lv_obj_set_parent(guest, shelter);
    }
}

// A widget finds its parts by position or through pointers, and cannot lose them while it lives. So what is
// deleted along with an ancestor is never freed on its own, but with that ancestor, in LVGL's order.
bool goesWithAncestor(const lv_obj_t* object) {
    const lv_obj_t* parent = object->parent;
    return parent && (!Node::isLive(parent) || goesWithAncestor(parent));
}

// LVGL's own clean says nothing to the object's listeners, and neither do the deletions that stand in for it.
void freeDeletedChildren(lv_obj_t* object) {
    if (!Node::isLive(object) || goesWithAncestor(object)) return;
    std::vector<Node::Ref> deleted;
    for (lv_obj_t* child : childrenOf(object)) {
        if (!Node::isLive(child) && !isGuest(child)) deleted.push_back(Node::of(child));
    }
    if (deleted.size() == lv_obj_get_child_cnt(object)) return tearDown(object, false);
    for (const auto& node : deleted) {
        if (node->remains()) tearDown(node->remains(), true, true);
    }
}

void freeObject(lv_obj_t* object, bool quietly = false, bool byScript = false) {
    if (goesWithAncestor(object)) return;
    rehouseGuests(object);
    tearDown(object, true, quietly, byScript);
}

// A deletion that waits, or a clean where not `withTop`, and the script that asked for it.
struct Waiting;
Immortal<std::vector<std::shared_ptr<const Waiting>>> waitings;

struct Waiting {
    Node::Ref node;
    bool withTop;
    uint64_t script;

    void run() const {
        std::erase_if(*waitings, [this](const auto& waiting) { return waiting.get() == this; });
        // What LVGL frees here stays held until the deletion is over; listeners change things at once, as in
        // any deletion.
        const Scope scope;
        if (lv_obj_t* object = node->remains()) withTop ? freeObject(object) : freeDeletedChildren(object);
        --awaitingFree;
    }
};

void freeWhenIdle(lv_obj_t* object, bool withTop) {
    ++awaitingFree;
    auto waiting = std::make_shared<const Waiting>(Node::of(object), withTop, currentScript());
    waitings->push_back(waiting);
    whenIdle([waiting] { waiting->run(); }, waiting.get());
}

// From its DELETE on, or its deletion's start: what LVGL has not reached yet may still be deleted on its own.
bool isGoing(const lv_obj_t* object) {
    const Node* node = Node::find(object);
    return node && (!node->object() || node->isBeingDeleted());
}

// LVGL lets go of an object before it destructs it, but only where the object is pressed: a drag may have
// left it for the object that it scrolls. And a step that the destructor's events lead to may press it anew.
void letGo(lv_obj_t* object) {
    for (lv_indev_t* input = nullptr; (input = lv_indev_get_next(input));) {
        auto& pointer = input->proc.types.pointer;
        if (pointer.act_obj == object || pointer.last_obj == object || pointer.scroll_obj == object) {
            lv_indev_reset(input, object);
        }
        if (pointer.last_pressed == object) pointer.last_pressed = nullptr;
    }
}

// Gone for scripts, and out of the layout where LVGL is not in the middle of one, until LVGL frees it.
void withdraw(lv_obj_t* object) {
    markDeleted(object);
    if (runtime.interrupted == Interrupted::kNothing) lv_obj_add_flag(object, LV_OBJ_FLAG_HIDDEN);
}

// For scripts the object goes at once; LVGL frees it once it is no longer in the middle of something.
void deleteLater(lv_obj_t* object) {
    withdraw(object);
    freeWhenIdle(object, true);
}

// LVGL tells an object of its deletion again, and frees it then, where a listener further in deletes it while
// its DELETE is told. Its own DELETE listener would so go on without end.
bool mayDeleteAgain(const lv_obj_t* object) {
    const lv_event_t* innermost = listenedEvent();
    const Told* told = toldOf(object);
    return innermost && told && told->telling &&
           (innermost->code != LV_EVENT_DELETE || innermost->target != object);
}

// Before LVGL tells the object of its deletion: what goes with the objects goes first, as it may hold one of
// them.
void beginDeletion(const Node::Ref& node) {
    node->setBeingDeleted();
    const Working working(node.get());
    for (const auto& each : collect(node->remains())) each->tellAttachments();
}

// As LVGL's lv_obj_del, where that is safe now: asked for by a script, or by LVGL, which may go on with the
// parent.
void remove(lv_obj_t* object, bool byScript = false) {
    if (Node::isLive(object) && mayDeleteAgain(object)) {
        if (!freeingMustWait(object, true)) freeObject(object, false, byScript);
        return;
    }
    if (isGoing(object)) return;
    if (freeingMustWait(object, true)) return deleteLater(object);
    const Node::Ref node = Node::of(object);
    beginDeletion(node);
    if (node->object()) freeObject(node->object(), false, byScript);
}

// Not left until the children are freed, since by then a listener may have refilled and scrolled the object.
void scrollToStart(const Node::Ref& node) {
    if (!node->object()) return;
    if (runtime.interrupted != Interrupted::kNothing) return postpone([node] { scrollToStart(node); });
    lv_obj_scroll_to(node->object(), 0, 0, LV_ANIM_OFF);
}

// The first child that `picks`, afresh after what listeners did; null once there is none or the object went.
lv_obj_t* nextChild(const Node::Ref& node, const auto& picks) {
    const auto children = node->object() ? childrenOf(node->object()) : std::span<lv_obj_t*>();
    const auto next = std::ranges::find_if(children, picks);
    return next == children.end() ? nullptr : *next;
}

// As LVGL's lv_obj_clean, but sparing a widget's parts and the children that the script made after `serial`.
void cleanUpTo(uint64_t serial, lv_obj_t* object) {
    // What listeners make once the clean has begun goes too.
    const auto isSpared = [serial, begun = Node::lastSerial](lv_obj_t* child) {
        const uint64_t made = Node::of(child)->serial;
        return made > serial && made <= begun;
    };
    const Node::Ref node = Node::of(object);
    if (goesOnWithNow(object, false)) {
        const auto goesNow = [&](lv_obj_t* child) {
            return !isPart(child) && !isGoing(child) && !isSpared(child);
        };
        // From the first withdrawal on, listeners count and index only the children that they can reach.
        freeWhenIdle(object, false);
        while (lv_obj_t* child = nextChild(node, goesNow)) withdraw(child);
        return scrollToStart(node);
    }
    // A guest goes in LVGL's order where its widget goes too, or is being freed while the guest is not yet,
    // and where LVGL has told it of its deletion.
    const auto isOwnPart = [object](const lv_obj_t* child) {
        if (!isPart(child)) return false;
        if (!isGuest(child) || widgetOf(child) == object) return true;
        const bool goesWithWidget = freeingOf(widgetOf(child)) && !freeingOf(child) && !isGoing(child);
        return !(isWithin(widgetOf(child), object) || goesWithWidget || toldOf(child));
    };
    // LVGL goes on with these as they are: it goes through the children of one that it has told of its
    // deletion, and tells one again only from outside its own DELETE listener, where that would go on without
    // end; and the module is telling one of a deletion that waits.
    const auto isTakenAlready = [](lv_obj_t* child) {
        return toldOf(child) ? !mayDeleteAgain(child) : isGoing(child) && Node::isLive(child);
    };
    const auto isKept = [&](lv_obj_t* child) {
        return isOwnPart(child) || isSpared(child) || isTakenAlready(child);
    };
    if (!holdsGoneThrough(object, false) && std::ranges::none_of(childrenOf(object), isKept))
        return tearDown(object, false);
    // As LVGL, until no child is left: what goes with a child may take the object along. Where LVGL goes
    // through the children of one, a listener may have moved that out by the time the clean reaches it. A
    // listener may also move the widget of a guest that stays into the object, and the guest then goes in
    // LVGL's order too.
    const auto isDeletable = [&](lv_obj_t* child) { return Node::isLive(child) && !isKept(child); };
    while (lv_obj_t* next = nextChild(node, isDeletable)) {
        // A listener may have moved in what LVGL or a method goes on with.
        if (freeingMustWait(next, true)) {
            deleteLater(next);
            continue;
        }
        const Node::Ref child = Node::of(next);
        freeObject(next, true);
        if (child->object()) break;  // it stays, with an ancestor that goes
    }
    if (node->object()) lv_obj_scroll_to(object, 0, 0, LV_ANIM_OFF);
}

// LVGL goes through the children of what it has told of its deletion, and goes on with the parent of what it
// deletes, or with what it cleans, once it has freed that. It must not free these from further in, as it
// would where such an object went into what LVGL began to delete or clean after it. One that is in there
// already stays as it is. One that LVGL is telling of its deletion still may go anywhere: freed there, it
// ends that telling, and LVGL goes on with nothing of it.
bool wouldBeFreedFromInside(const lv_obj_t* object, const lv_obj_t* parent) {
    const auto holdsParent = [object, parent](const lv_obj_t* later) {
        return isWithin(parent, later) && !isWithin(object, later);
    };
    // A deletion that stands in for part of a clean goes, as that clean would, through the cleaned object.
    const auto topOf = [](const Teardown& later) {
        return later.quietParent ? later.quietParent : later.top->remains();
    };
    const auto holds = [object](const lv_obj_t* inside) { return isWithin(inside, object); };
    // The teardowns that go on with it once they have freed; not a script's own deletion as it tells the
    // parent that it lost the child, where LVGL stops once a listener frees the parent.
    const auto goesOnWithIt = [&](const Teardown& teardown) {
        if (!teardown.after || !holds(teardown.after->remains())) return false;
        const Sent* own = teardown.sendings < sendings.size() ? &sendings[teardown.sendings] : nullptr;
        return !teardown.byScript || !own || own->code != LV_EVENT_CHILD_DELETED ||
               own->target != teardown.after->remains();
    };
    // From where on LVGL goes on with the object or through it, among what it told of its deletion and among
    // the teardowns: what is freed from there on must not take the object.
    size_t begun = std::ranges::find_if(teardowns, goesOnWithIt) - teardowns.begin();
    auto since =
        begun == teardowns.size()
            ? reached.end()
            : std::ranges::find_if(reached, [begun](const Told& told) { return told.teardowns > begun; });
    const auto goneThrough = [&](const Told& told) { return !told.telling && holds(told.object); };
    if (const auto told = std::ranges::find_if(reached, goneThrough); told != reached.end()) {
        since = std::min(since, std::next(told));
        begun = std::min(begun, told->teardowns);
    }
    return std::ranges::any_of(since, reached.end(), holdsParent, &Told::object) ||
           std::ranges::any_of(teardowns | std::views::drop(begun), holdsParent, topOf);
}

}  // namespace

lv_obj_t* withRole(Role role, lv_obj_t* object) {
    if (object) Node::of(object)->role = role;
    return object;
}

bool acceptsChildren(const lv_obj_t* parent) {
    // A listener can meet a widget that is still being built, and has no role yet.
    if (isComposite(parent) && roleOf(parent) == Role::kUnknown) return false;
    // A guest is deleted by its widget, which must never end up inside it.
    if (listHolding(parent) || std::ranges::count(destructing, parent)) return false;
    // A tab view takes each child of its content for a tab.
    return !isTabviewContent(parent) && depthOf(parent) < kMaxDepth;
}

void freeWaitingSince(uint64_t script) {
    // Made afresh after each, whose listeners may ask for more.
    while (true) {
        const auto ready = std::ranges::find_if(*waitings, [script](const auto& waiting) {
            const lv_obj_t* object = waiting->node->remains();
            return waiting->script >= script && (!object || !freeingMustWait(object, waiting->withTop));
        });
        if (ready == waitings->end()) return;
        const std::shared_ptr<const Waiting> waiting = *ready;
        withdrawIdle(waiting.get());
        waiting->run();
    }
}

Sending::Sending(const lv_obj_t* target, lv_event_code_t code) {
    if (code == LV_EVENT_DELETE && freeingOf(target)) {
        Told* told = toldOf(target);
        if (!told) told = &reached.emplace_back(target, true, teardowns.size());
        told->telling = true;
    }
    sendings.push_back({target, code});
}

Sending::~Sending() {
    const Sent& sent = sendings.back();
    if (Told* told = sent.code == LV_EVENT_DELETE ? toldOf(sent.target) : nullptr) told->telling = false;
    sendings.pop_back();
}

EndingWithEvents::EndingWithEvents(lv_event_code_t code) {
    endings.push_back({sendings.size(), listenedEvent(), code});
}

EndingWithEvents::~EndingWithEvents() { endings.pop_back(); }

// A listener may have moved such a drop-down out of what LVGL frees; one that LVGL builds has no list yet.
bool isPartlyFreed(const lv_obj_t* object) {
    const Told* told = toldOf(object);
    return (told && !told->telling) || (object->class_p == &lv_dropdown_class && !guestOf(object) &&
                                        !std::ranges::count(building, object));
}

bool handlerReachesParts(const lv_obj_t* object) {
    return isComposite(object) || object->class_p == &lv_dropdown_class;
}

bool methodsReachParts(const lv_obj_t* object) {
    return handlerReachesParts(object) || object->class_p == &lv_msgbox_class;
}

bool isBeingBuilt(const lv_obj_t* object) {
    return std::ranges::any_of(building, [object](const lv_obj_t* built) { return isWithin(object, built); });
}

void builtWhole(const lv_obj_t* widget) {
    std::erase(building, widget);
    if (widget->parent && widget->parent->class_p == &lv_msgbox_backdrop_class)
        std::erase(building, widget->parent);
}

bool mustNotLayOut() { return !building.empty() || runtime.layouts; }

bool isQuietRemoval(const lv_event_t* event) {
    const bool isRemoval = event->code == LV_EVENT_CHILD_CHANGED || event->code == LV_EVENT_CHILD_DELETED;
    return isRemoval && !event->param && isFinishingQuietly(event->target, 1);
}

void afterFreeing(const lv_obj_t* changed, std::function<void()> task) {
    const bool mustWait =
        teardowns.empty() || isWorkedOnFurtherOut([changed](auto* object) { return object == changed; });
    mustWait ? whenIdle(std::move(task)) : afterTeardowns->push_back(std::move(task));
}

void Working::add(const Node* node) {
    if (node) workedOn.emplace_back(runtime.depth, node), ++count_;
}

Working::~Working() { workedOn.resize(workedOn.size() - count_); }

bool isScreen(const lv_obj_t* object) { return !object->parent && !isLayer(object); }

bool isWithin(const lv_obj_t* object, const lv_obj_t* ancestor) {
    return object && (object == ancestor || isWithin(object->parent, ancestor));
}

void deleteObject(lv_obj_t* object) {
    if (isPart(object) || isLayer(object)) return;
    if (object != lv_scr_act() && object != lv_disp_get_default()->scr_to_load) remove(object, true);
}

void deleteChildren(lv_obj_t* object) {
    for (lv_obj_t* child : childrenOf(object)) Node::of(child);
    if (!wouldOvertake()) return cleanUpTo(Node::lastSerial, object);
    // It waits for the calls before it, but the listener may go on to make new children, which appear at once
    // and must stay.
    postpone([node = Node::of(object), serial = Node::lastSerial] {
        if (node->object()) cleanUpTo(serial, node->object());
    });
}

bool moveToParent(lv_obj_t* object, lv_obj_t* parent) {
    if (!object->parent || isPart(object)) return false;
    // LVGL frees what it is deleting wherever it is; what waits for it stays where it waits.
    if (Node::of(object)->isBeingDeleted() && !freeingOf(object)) return false;
    if (wouldBeFreedFromInside(object, parent)) return false;
    if (roleOf(object) == Role::kAnchored || !acceptsChildren(parent) || isWithin(parent, object))
        return false;
    if (depthOf(parent) + heightOf(object) > kMaxDepth) return false;
    // LVGL would free it in there, under what was in progress when that deletion or clean began and goes on
    // with it once that ends: it goes as it would in LVGL, but is freed once LVGL is off the stack. A
    // teardown that began since frees it anyway, and one that began before only once that has ended.
    const size_t freeing = freeingOf(parent, true);
    if (freeing && freeingOf(object) < freeing &&
        goesOnWith(goingWith(object, true), teardowns[freeing - 1].begun)) {
        deleteLater(object);
        return false;
    }
    lv_obj_set_parent(withRole(Role::kFree, object), parent);
    return true;
}

void moveToFront(lv_obj_t* object) {
    if (object->parent && !isPart(object)) lv_obj_move_to_index(object, -1);
}

void moveToBack(lv_obj_t* object) {
    if (!object->parent || isPart(object)) return;
    const auto siblings = childrenOf(object->parent);
    const auto keepsItsPlace = [](const lv_obj_t* sibling) { return isPart(sibling) && !isGuest(sibling); };
    lv_obj_move_to_index(object, std::ranges::find_if_not(siblings, keepsItsPlace) - siblings.begin());
}

uint32_t childCount(const lv_obj_t* object) {
    return awaitingFree ? std::ranges::count_if(childrenOf(object), Node::isLive)
                        : lv_obj_get_child_cnt(object);
}

uint32_t childIndex(const lv_obj_t* object) {
    const uint32_t index = lv_obj_get_index(object);
    if (!awaitingFree || !object->parent) return index;
    return std::ranges::count_if(childrenOf(object->parent).first(index), Node::isLive);
}

void removeDisplay(lv_disp_t* display) {
    const Interruption interruption(Interrupted::kUpdate);
    lv_disp_remove(display);
}

}  // namespace kelv::ui

using namespace kelv::ui;

void __wrap_lv_obj_del(lv_obj_t* object) {
    // LVGL would take it out of a parent that no longer lists it, and so drop another child.
    if (isWithinHeldObject(object) && !isBurying()) return;
    if (teardowns.empty()) return remove(object);
    // A destructor deletes what its widget kept elsewhere, as any deletion: LVGL tells it of that, and a
    // clean that reaches it there tells it again.
    beginDeletion(Node::of(object));
    tearDown(object, true);
}

void __wrap__lv_obj_destruct(lv_obj_t* object) {
    letGo(object);
    destructing.push_back(object);
    __real__lv_obj_destruct(object);
    destructing.pop_back();
    letGo(object);
    std::erase_if(reached, [object](const Told& told) { return told.object == object; });
    if (Node* node = Node::find(object)) node->objectFreed();
    objectDestructed(object);
}

void __wrap_lv_obj_set_parent(lv_obj_t* object, lv_obj_t* parent) {
    // LVGL going on with what a listener deleted.
    if (isWithinHeldObject(object) || isWithinHeldObject(parent)) return;
    inHand.push_back(object);
    __real_lv_obj_set_parent(object, parent);
    inHand.pop_back();
}

void __wrap_lv_obj_class_init_obj(lv_obj_t* object) {
    building.push_back(object);
    __real_lv_obj_class_init_obj(object);
    // LVGL fills a message box, and the backdrop of a modal one, with parts only after building them.
    if (object->class_p != &lv_msgbox_class && object->class_p != &lv_msgbox_backdrop_class)
        building.pop_back();
    if (isWithinHeldObject(object)) Node::of(object)->markDeleted();
}

// Whoever asks for a layout goes on with the object.
void __wrap_lv_obj_update_layout(const lv_obj_t* object) {
    if (isFinishingQuietly(object, 0)) return;
    const Scope scope;
    if (!runtime.layouts++) runtime.layoutListeners = 0;
    inHand.push_back(object);
    __real_lv_obj_update_layout(object);
    inHand.pop_back();
    --runtime.layouts;
}

// It lays the screen out from inside LVGL's own file, where the wrapper above is not in the way: so the
// layout is made here first, and finds nothing left to do there.
void __wrap_lv_obj_align_to(lv_obj_t* object, const lv_obj_t* base, lv_align_t align, lv_coord_t x,
                            lv_coord_t y) {
    lv_obj_update_layout(object);
    __real_lv_obj_align_to(object, base, align, x, y);
}

void __wrap_lv_obj_readjust_scroll(lv_obj_t* object, lv_anim_enable_t animate) {
    if (!isFinishingQuietly(object, 0)) __real_lv_obj_readjust_scroll(object, animate);
}
