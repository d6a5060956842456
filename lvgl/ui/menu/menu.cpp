#include <kelv/owners.h>

#include <algorithm>
#include <vector>

#include "lvgl/ui/basic/intercept.h"
#include "lvgl/ui/basic/tree.h"
#include "lvgl/ui/shared/child_registry.h"
#include "lvgl/ui/shared/lifetime.h"

KELV_INTERCEPTS(lv_obj_add_event_cb);

namespace kelv::ui {
namespace {

using Menu = Widget<NativeMenuClassId>;

// LVGL remembers every page that was ever set, and counts them in 8 bits.
constexpr int kMaxHistory = 250;

lv_menu_t& stateOf(lv_obj_t* menu) { return *reinterpret_cast<lv_menu_t*>(menu); }

bool isPageOrNone(const lv_obj_t* object) {
    return !object || lv_obj_check_type(object, &lv_menu_page_class);
}

void dropFromHistory(lv_menu_t& state, void* entry) {
    _lv_ll_remove(&state.history_ll, entry);
    lv_mem_free(entry);
    --state.cur_depth;
}

void trimHistory(lv_event_t* event) {
    lv_menu_t& state = stateOf(event->current_target);
    while (state.cur_depth > kMaxHistory) dropFromHistory(state, _lv_ll_get_tail(&state.history_ll));
}

// Scripts may give a back button another face.
void releaseIcon(lv_obj_t* backButton) { withRole(Role::kFree, lv_obj_get_child(backButton, 0)); }

lv_obj_t* create(lv_obj_t* parent) {
    lv_obj_t* menu = lv_menu_create(parent);
    lv_obj_add_event_cb(menu, trimHistory, lv_event_code_t(LV_EVENT_VALUE_CHANGED | LV_EVENT_PREPROCESS),
                        nullptr);
    releaseIcon(stateOf(menu).main_header_back_btn);
    return menu;
}

// Menus whose sidebar LVGL is making. It sets the menu's fields for the new parts one by one, with their
// events in between, and marks the sidebar made only at the end: a sidebar change meanwhile would leave the
// menu with parts that are freed or missing.
Immortal<std::vector<const lv_obj_t*>> makingSidebars;

// Also shows the newest page of the history. No page means no sidebar.
void showInSidebar(lv_obj_t* menu, lv_obj_t* page) {
    lv_menu_t& state = stateOf(menu);
    if (!state.sidebar_generated && std::ranges::count(*makingSidebars, menu)) return;
    // LVGL would leave a replaced page in the sidebar, and delete it along with that.
    if (state.sidebar_page && state.sidebar_page != page && state.sidebar_page->parent == state.sidebar) {
        lv_obj_set_parent(state.sidebar_page, state.storage);
    }
    // LVGL's own removal needs the page to be alive, and keeps its pointers into the deleted sidebar.
    if (!page && state.sidebar_generated) {
        state.sidebar_generated = false;
        state.sidebar_header = state.sidebar_header_back_btn = state.sidebar_header_title = nullptr;
        state.sidebar_page = nullptr;
        lv_obj_del(std::exchange(state.sidebar, nullptr));
    }
    const bool makes = page && !state.sidebar_generated;
    if (makes) makingSidebars->push_back(menu);
    lv_menu_set_sidebar_page(menu, page);
    if (makes) makingSidebars->pop_back();
    if (state.sidebar_generated) releaseIcon(state.sidebar_header_back_btn);
}

// Whether the menu was showing the page. The history forgets it quietly: the pages shown stay as they are.
bool forgetPage(lv_menu_t& state, const lv_obj_t* page) {
    for (void* next = _lv_ll_get_head(&state.history_ll); next;) {
        void* entry = std::exchange(next, _lv_ll_get_next(&state.history_ll, next));
        if (static_cast<lv_menu_history_t*>(entry)->page == page) dropFromHistory(state, entry);
    }
    bool wasShown = false;
    for (lv_obj_t** shown : {&state.main_page, &state.sidebar_page}) {
        if (*shown == page) wasShown = std::exchange(*shown, nullptr);
    }
    return wasShown;
}

// A menu goes back from a page that is deleted.
struct Page final : Attachment {
    ~Page() override {
        if (!menu->remains() || !forgetPage(stateOf(menu->remains()), page)) return;
        // A change that LVGL must not meet in the middle of the deletion, nor of a call that shows a page.
        afterFreeing(menu->remains(), [node = menu] {
            const Working working(node.get());
            if (lv_obj_t* live = node->object()) showInSidebar(live, stateOf(live).sidebar_page);
        });
    }

    Node::Ref menu;
    const lv_obj_t* page;
};

// What a click on an item loads. LVGL's own link holds bare pointers to both, and replacing it tells the item
// that it is deleted.
struct Link final : Attachment {
    Node::Ref menu;
    Node::Ref page;  // null for no page
};

// LVGL goes on with the menu and with the page that it loads after the events of the page's move and of the
// header's new size, so neither may be freed meanwhile.
Working holdWhileLoading(const lv_obj_t* menu, const lv_obj_t* page) {
    return Working(Node::find(menu), page ? Node::find(page) : nullptr);
}

// LVGL keeps pages in the menu's storage, its first child, which it frees first as it deletes the menu,
// before the sidebar and the main area with the headers: a page made there until then goes along with the
// rest, and a page shown until then, by a link or a back button too, puts the one shown before in there.
bool holdsStorage(lv_obj_t* menu) {
    if (!isPartlyFreed(menu)) return true;
    lv_obj_t* storage = stateOf(menu).storage;
    return lv_obj_get_child(menu, 0) == storage && acceptsChildren(storage);
}

// LVGL's own listener of a back button, which loads the page shown before.
lv_event_cb_t goBackAsLvgl = nullptr;

void goBack(lv_event_t* event) {
    auto* menu = static_cast<lv_obj_t*>(event->user_data);
    if (!holdsStorage(menu)) return;
    lv_ll_t* history = &stateOf(menu).history_ll;
    const void* current = _lv_ll_get_head(history);
    const void* previous = current ? _lv_ll_get_next(history, current) : nullptr;
    const Working working =
        holdWhileLoading(menu, previous ? static_cast<const lv_menu_history_t*>(previous)->page : nullptr);
    goBackAsLvgl(event);
}

// LVGL's own listener of a menu's VALUE_CHANGED, which shows the current pages' titles in the headers.
lv_event_cb_t showTitlesAsLvgl = nullptr;

// An event that bubbles up from a page's content as LVGL frees the menu would find the headers freed already.
void showTitles(lv_event_t* event) {
    if (!isPartlyFreed(static_cast<lv_obj_t*>(event->user_data))) showTitlesAsLvgl(event);
}

bool isBackButton(const lv_obj_t* button, const void* menu) {
    const lv_obj_t* header = button->parent;
    const bool inHeader = header && (header->class_p == &lv_menu_main_header_cont_class ||
                                     header->class_p == &lv_menu_sidebar_header_cont_class);
    return inHeader && menu && header->parent && header->parent->parent == menu;
}

void keepLinkPlace(lv_event_t*) {}

void followLink(lv_event_t* event) {
    lv_obj_t* item = event->current_target;
    const Link& link = attachmentOf<Link>(item);
    lv_obj_t* menu = objectOf(link.menu);
    lv_obj_t* page = objectOf(link.page);
    if (!menu || !holdsStorage(menu) || (link.page && !page)) return;
    const Working working = holdWhileLoading(menu, page);
    if (lv_menu_t& state = stateOf(menu); state.sidebar_page && isWithin(item, state.sidebar)) {
        lv_obj_t* previous = std::exchange(state.selected_tab, item);
        if (previous && previous != item) lv_obj_clear_state(previous, LV_STATE_CHECKED);
        lv_menu_clear_history(menu);
    }
    lv_menu_set_page(menu, page);
}

void link(lv_obj_t* menu, lv_obj_t* item, lv_obj_t* page) {
    Link& link = attachmentOf<Link>(item);
    link.page = page ? Node::of(page) : nullptr;
    if (!std::exchange(link.menu, Node::of(menu))) clearOnDeletion(item, menu, stateOf(menu).selected_tab);
    // Anew at each link, as LVGL's, after the listeners that came before. LVGL's link takes two callbacks,
    // the second for the item's deletion, which needs none here: it keeps its place, so that a link made by
    // one of the item's listeners moves the callbacks after it as far as LVGL's does, and the new link
    // follows the click that made it no more than LVGL's.
    for (const lv_event_cb_t callback : {followLink, keepLinkPlace}) lv_obj_remove_event_cb(item, callback);
    lv_obj_add_event_cb(item, followLink, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(item, keepLinkPlace, LV_EVENT_DELETE, nullptr);
    Node::of(item)->callbackAdded();
    lv_obj_add_flag(item, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS);
    lv_obj_clear_flag(item, LV_OBJ_FLAG_SCROLLABLE);
}

std::optional<Value> createPage(lv_obj_t* menu, OptionalText title) {
    if (!holdsStorage(menu)) return std::nullopt;
    lv_obj_t* page = withRole(Role::kAnchored, lv_menu_page_create(menu, const_cast<char*>(title.text)));
    Page& watch = attachmentOf<Page>(page);
    watch.menu = Node::of(menu);
    watch.page = page;
    return wrapIndexedChild(menu, page);
}

Value createContainer(lv_obj_t* menu, View child) {
    return withChild(menu, child, [menu](lv_obj_t* parent) -> std::optional<Value> {
        if (parent && !acceptsChildren(parent)) return std::nullopt;
        return wrapIndexedChild(menu, withRole(Role::kFree, lv_menu_cont_create(parent)));
    });
}

template <auto createIn>
Value createInMenu(lv_obj_t* menu) {
    return wrapIndexedChild(menu, withRole(Role::kFree, createIn(menu)));
}

template <auto show>
Value setPage(lv_obj_t* menu, View child) {
    return withChild(menu, child, [menu](lv_obj_t* page) {
        const Working working = holdWhileLoading(menu, page);
        if (isPageOrNone(page)) show(menu, page);
    });
}

Value setLoadPageEvent(lv_obj_t* menu, View itemChild, View pageChild) {
    return withChild(menu, itemChild, [&](lv_obj_t* item) {
        return withChild(menu, pageChild, [&](lv_obj_t* page) {
            if (item && isPageOrNone(page)) link(menu, item, page);
        });
    });
}

Value isRootBackButton(lv_obj_t* menu, View child) {
    return withChild(menu, child,
                     [menu](lv_obj_t* button) { return lv_menu_back_btn_is_root(menu, button); });
}

constexpr Method kMethods[] = {
    noAction("lvMenuTest", 1),
    Menu::method<createPage, kCreates | kOwnParts>("lvMenuPageCreate", 1),
    Menu::method<createContainer, kCreates>("lvMenuContCreate", 1),
    Menu::method<createInMenu<lv_menu_section_create>, kCreates>("lvMenuSectionCreate", 0),
    Menu::method<createInMenu<lv_menu_separator_create>, kCreates>("lvMenuSeparatorCreate", 0),
    Menu::method<setPage<lv_menu_set_page>, kChanges>("lvMenuSetPage", 1),
    Menu::method<setPage<showInSidebar>, kChanges>("lvMenuSetSidebarPage", 1),
    Menu::method<lv_menu_set_mode_header>("lvMenuSetModeHeader", 1),
    Menu::method<lv_menu_set_mode_root_back_btn>("lvMenuSetModeRootBackBtn", 1),
    Menu::method<setLoadPageEvent, kChanges>("lvMenuSetLoadPageEvent", 2),
    Menu::method<indexed<lv_menu_get_cur_main_page>>("lvMenuGetCurMainPage", 0),
    Menu::method<indexed<lv_menu_get_cur_sidebar_page>>("lvMenuGetCurSidebarPage", 0),
    Menu::method<indexed<lv_menu_get_main_header>>("lvMenuGetMainHeader", 0),
    Menu::method<indexed<lv_menu_get_main_header_back_btn>>("lvMenuGetMainHeaderBackBtn", 0),
    Menu::method<indexed<lv_menu_get_sidebar_header>>("lvMenuGetSidebarHeader", 0),
    Menu::method<indexed<lv_menu_get_sidebar_header_back_btn>>("lvMenuGetSidebarHeaderBackBtn", 0),
    Menu::method<isRootBackButton>("lvMenuBackBtnIsRoot", 1),
    Menu::method<lv_menu_clear_history>("lvMenuClearHistory", 0),
};

}  // namespace

constinit const Class NativeMenu = widget(19, create, kMethods);

}  // namespace kelv::ui

using namespace kelv::ui;

_lv_event_dsc_t* __wrap_lv_obj_add_event_cb(lv_obj_t* object, lv_event_cb_t callback, lv_event_code_t filter,
                                            void* userData) {
    if (filter == LV_EVENT_CLICKED && isBackButton(object, userData)) {
        goBackAsLvgl = callback;
        callback = goBack;
    } else if (filter == LV_EVENT_VALUE_CHANGED && object == userData && object->class_p == &lv_menu_class) {
        showTitlesAsLvgl = callback;
        callback = showTitles;
    }
    return __real_lv_obj_add_event_cb(object, callback, filter, userData);
}
