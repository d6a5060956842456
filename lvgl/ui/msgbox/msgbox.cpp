#include "lvgl/ui/basic/tree.h"
#include "lvgl/ui/shared/child_registry.h"
#include "lvgl/ui/shared/lifetime.h"

namespace kelv::ui {
namespace {

using Msgbox = Widget<NativeMsgboxClassId>;

void closeOnTimer(void* box);

// LVGL closes a modal box by deleting whichever parent it has by then, and keeps a bare pointer to one that
// is to close later.
struct Closing final : Attachment {
    void objectDeleted() override {
        if (lv_obj_t* object = objectOf(backdrop)) deleteObject(object);
    }

    ~Closing() override {
        if (waitingBox && !closing) lv_async_call_cancel(closeOnTimer, waitingBox);
        deleteWhenIdle(backdrop);  // without its box, it would swallow every touch for good
    }

    Node::Ref backdrop;
    lv_obj_t* waitingBox = nullptr;
    bool closing = false;  // LVGL is in its call, which it frees itself; another may not start meanwhile
};

void closeNow(lv_obj_t* box) {
    const Node::Ref node = Node::of(box);  // it goes with its backdrop
    if (lv_obj_t* backdrop = objectOf(attachmentOf<Closing>(box).backdrop)) deleteObject(backdrop);
    if (lv_obj_t* live = node->object()) deleteObject(live);
}

void closeOnTimer(void* box) {
    const Node::Ref node = Node::of(static_cast<lv_obj_t*>(box));
    node->attachment<Closing>().closing = true;
    closeNow(static_cast<lv_obj_t*>(box));
    if (!node->object()) return;
    auto& closing = node->attachment<Closing>();
    closing.waitingBox = nullptr;
    closing.closing = false;
}

void closeLater(lv_obj_t* box) {
    if (!std::exchange(attachmentOf<Closing>(box).waitingBox, box)) lv_async_call(closeOnTimer, box);
}

void closeOnClick(lv_event_t* event) { closeNow(event->current_target->parent); }

lv_obj_t* createBox(lv_obj_t* parent, const char* title, const char* text, const char* buttons[]) {
    lv_obj_t* box = lv_msgbox_create(parent, title, text, buttons, true);
    if (!parent) attachmentOf<Closing>(box).backdrop = Node::of(box->parent);

    auto& parts = *reinterpret_cast<lv_msgbox_t*>(box);
    for (lv_obj_t** part : {&parts.title, &parts.close_btn, &parts.content}) {
        clearOnDeletion(*part, box, *part);
    }
    withRole(Role::kAnchored, parts.close_btn);
    lv_obj_remove_event_cb(parts.close_btn, nullptr);  // the first, which is LVGL's
    lv_obj_add_event_cb(parts.close_btn, closeOnClick, LV_EVENT_CLICKED, nullptr);
    builtWhole(box);
    return box;
}

lv_obj_t* create(lv_obj_t* parent) { return createBox(parent, nullptr, nullptr, nullptr); }

void showDemo(lv_obj_t*) {
    static const char* buttons[] = {"Apply", "Close", ""};
    lv_obj_t* box = createBox(nullptr, "Hello", "This is a message box with two buttons.", buttons);
    lv_obj_center(box);
}

template <auto getter>
auto ofButtonRow(lv_obj_t* box) {
    return lv_msgbox_get_btns(box) ? std::optional(getter(box)) : std::nullopt;
}

constexpr Method kMethods[] = {
    Msgbox::method<showDemo>("lvMsgboxTest", 0),
    Msgbox::method<indexed<lv_msgbox_get_title>>("lvMsgboxGetTitle", 0),
    Msgbox::method<indexed<lv_msgbox_get_close_btn>>("lvMsgboxGetCloseBtn", 0),
    Msgbox::method<indexed<lv_msgbox_get_text>>("lvMsgboxGetText", 0),
    Msgbox::method<indexed<lv_msgbox_get_content>>("lvMsgboxGetContent", 0),
    Msgbox::method<indexed<lv_msgbox_get_btns>>("lvMsgboxGetBtns", 0),
    Msgbox::method<ofButtonRow<lv_msgbox_get_active_btn>>("lvMsgboxGetActiveBtn", 0),
    Msgbox::method<ofButtonRow<lv_msgbox_get_active_btn_text>>("lvMsgboxGetActiveBtnText", 0),
    Msgbox::method<closeNow, kInTurn>("lvMsgboxClose", 0),
    Msgbox::method<closeLater>("lvMsgboxCloseAsync", 0),
};

}  // namespace

constinit const Class NativeMsgbox = widget(21, create, kMethods);

}  // namespace kelv::ui
