#pragma once

#include "lvgl/ui/basic/node.h"

// Changes to the object tree, refused where LVGL would not survive them. A deletion or a clean is LVGL's own,
// at the call, with its events, layout and scroll; what it frees inside a listener is held until LVGL is off
// the stack. Only where LVGL would go on with the object as a whole widget (while it draws, builds, moves or
// opens it, while another deletion or a method further out goes on with it, and after listeners of a few
// events) is the object gone for scripts at once and freed once LVGL is off the stack. LVGL's own calls of
// lv_obj_del take the same way.
namespace kelv::ui {

// Sets the object's role and hands it on. A method that creates an object inside a widget says with this
// whether scripts may delete it.
lv_obj_t* withRole(Role role, lv_obj_t* object);

// Whether scripts may put an object of their own into `parent`.
bool acceptsChildren(const lv_obj_t* parent);

// For the length of an event that LVGL sends from another file.
class Sending {
public:
    Sending(const lv_obj_t* target, lv_event_code_t code);
    Sending(const Sending&) = delete;
    ~Sending();
};

// From the end of its last DELETE event LVGL frees its children and its parts, and a widget that keeps parts
// can no longer run its own methods, nor handle its events where its handler reaches them; nor can a
// drop-down whose list went first.
bool isPartlyFreed(const lv_obj_t* object);

// Whether the widget's own handler reaches the parts that it keeps, which LVGL frees before the widget. The
// others handle their events with their own data, which stays until their destructor.
bool handlerReachesParts(const lv_obj_t* object);

// Whether its own methods do: those of the others, as a list's, see only its children as they are.
bool methodsReachParts(const lv_obj_t* object);

// While LVGL tells its parent of it, or of what it holds, before the widget that makes it has taken it: no
// method may run on it.
bool isBeingBuilt(const lv_obj_t* object);

// Tells that the module has taken the parts of a widget that LVGL fills after building it, as a message box.
void builtWhole(const lv_obj_t* widget);

// Whether a layout, a drawing or a timer step asked for by a script must be refused now: a half-built widget
// cannot be laid out or drawn, and a layout in progress needs the temporary buffers that a drawing frees.
bool mustNotLayOut();

// Whether the event tells of a child being freed that the parent's listeners are not to hear of: they heard
// when it was deleted, or it goes in a clean, of which LVGL tells them nothing.
bool isQuietRemoval(const lv_event_t* event);

// Makes the deletions that a script since `script` asked for, and that waited for something that has ended
// since: a script that steps LVGL's timers in a loop would otherwise leave them all to the end of its
// listener.
void freeWaitingSince(uint64_t script);

// Runs `task`, which changes `changed`, once LVGL has finished the deletion that it is in. Outside a
// deletion, or where a call further out works on `changed`, it runs once LVGL is off the stack.
void afterFreeing(const lv_obj_t* changed, std::function<void()> task);

// Keeps the object that a method works on from being freed under it by the listeners that LVGL calls
// meanwhile: a deletion there waits until LVGL is off the stack.
class Working {
public:
    // The components of the arguments keep the nodes for the length of the call.
    template <class... Nodes>
    explicit Working(Nodes... nodes) {
        (add(nodes), ...);
    }
    Working(const Working&) = delete;
    ~Working();

private:
    void add(const Node* node);

    size_t count_ = 0;
};

// Around a call that ends with the events that it sends itself, of code `code` or of any: LVGL uses nothing
// more after them, and stops where a listener deletes what they go to, so a deletion in such a listener need
// not wait.
class EndingWithEvents {
public:
    explicit EndingWithEvents(lv_event_code_t code = LV_EVENT_ALL);
    EndingWithEvents(const EndingWithEvents&) = delete;
    ~EndingWithEvents();
};

bool isScreen(const lv_obj_t* object);
bool isWithin(const lv_obj_t* object, const lv_obj_t* ancestor);

void deleteObject(lv_obj_t* object);
void deleteChildren(lv_obj_t* object);
bool moveToParent(lv_obj_t* object, lv_obj_t* parent);
void moveToFront(lv_obj_t* object);
void moveToBack(lv_obj_t* object);

// Deleted objects that LVGL still holds do not count.
uint32_t childCount(const lv_obj_t* object);
uint32_t childIndex(const lv_obj_t* object);

// Frees every object of the display along with it.
void removeDisplay(lv_disp_t* display);

}  // namespace kelv::ui
