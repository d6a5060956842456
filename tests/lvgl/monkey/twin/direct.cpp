// usage: twin-direct PROGRAM LOG REFUSED
//
// Carries out a program of program.js with LVGL alone, making the calls that the UI module makes for
// script.js, which this file mirrors op by op, and writes the same log. LVGL is set up as the module's port
// sets it up: the same display, drawn into memory, a touch panel that the program moves, and a clock that
// moves in the same steps as the script's. REFUSED has the numbers of the steps of LVGL's timers that the
// module refused (script.js), which are left out here.
#include <cjson/cJSON.h>
#include <lvgl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

uint32_t clockMs = 0;

}  // namespace

extern "C" uint32_t custom_tick_get() { return clockMs; }

namespace {

constexpr lv_style_selector_t kTag = LV_PART_CUSTOM_FIRST;
// Listeners that keep firing each other go quiet: past so many calls in an op, or calls inside calls.
constexpr int kMaxCalls = 200;
constexpr int kMaxDepth = 12;
constexpr int kStepMs = 30;

// The panel is 800 x 1280 and stands on its side; a touch comes in its own coordinates.
constexpr int kWidth = 800;
constexpr int kHeight = 1280;
lv_color_t drawBuffers[2][kWidth * kHeight];
lv_disp_draw_buf_t drawBufferPair;
lv_disp_drv_t displayDriver;
lv_indev_drv_t inputDriver;
lv_point_t fingerAt;
bool fingerDown = false;

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;
using File = std::unique_ptr<FILE, decltype(&std::fclose)>;

const cJSON* objects;
File logFile(nullptr, std::fclose);
int depth = 0;
int calls = 0;
int timers = 0;
int anims = 0;

struct Making {
    int id;
    lv_obj_t* object;
};
std::vector<Making> makings(1);  // by tag: 0 is no making
std::vector<int> latest;         // by id, the tag of its latest making
std::set<int> making;            // the listeners of its parent hear of an object before it is tagged

struct Listener {
    int id;
    const cJSON* plan;
};
struct Repeated {
    int number;
    int times;
    int fired;
    const cJSON* then;
};
std::deque<Listener> listeners;
std::deque<Repeated> repeats;

const cJSON* field(const cJSON* object, const char* name) {
    return cJSON_GetObjectItemCaseSensitive(object, name);
}

// An op or action: its verb, then its arguments.
struct Args {
    const cJSON* op;
    std::string verb() const { return op->child->valuestring; }
    const cJSON* item(int index) const { return cJSON_GetArrayItem(op, index + 1); }
    int number(int index) const { return item(index)->valueint; }
    std::string text(int index) const { return item(index)->valuestring; }
};

void write(const std::string& line) {
    std::fprintf(logFile.get(), "%s%s\n", std::string(2 * depth, ' ').c_str(), line.c_str());
    std::fflush(logFile.get());
}

int tagOf(const lv_obj_t* object) { return lv_obj_get_style_pad_top(object, kTag); }
lv_obj_t* objectOf(int id) { return makings[latest[id]].object; }

bool isLive(int tag) {
    lv_obj_t* object = makings[tag].object;
    return lv_obj_is_valid(object) && tagOf(object) == tag;
}

bool alive(int id) { return id >= 0 && latest[id] && isLive(latest[id]); }

std::string nameOf(const lv_obj_t* object) {
    const int tag = tagOf(object);
    return tag > 0 && size_t(tag) < makings.size() ? "o" + std::to_string(makings[tag].id) : "x";
}

std::string describe(int id) {
    const std::string name = "o" + std::to_string(id) + "=";
    if (!alive(id)) return name + "-";
    lv_obj_t* object = objectOf(id);
    std::ostringstream text;
    text << name << lv_obj_get_x(object) << ',' << lv_obj_get_y(object) << '/' << lv_obj_get_width(object)
         << 'x' << lv_obj_get_height(object) << '/' << lv_obj_get_scroll_top(object) << ','
         << lv_obj_get_scroll_bottom(object) << ',' << lv_obj_get_scroll_left(object) << ','
         << lv_obj_get_scroll_right(object) << '/' << lv_obj_get_child_cnt(object);
    return text.str();
}

std::string state() {
    std::string text;
    for (size_t id = 0; id < latest.size(); ++id) {
        if (latest[id]) text += (text.empty() ? "" : " ") + describe(int(id));
    }
    return text;
}

// LVGL keeps a deleted page as a menu's page, and goes back to it: from then on the program says nothing more
// of the module, which lets the menu forget it at once, unless the menu is going too. Known by the making of
// the menu and the page's address, since a page made later may take that address.
std::vector<std::pair<int, const lv_obj_t*>> deletedPages;
std::set<int> dyingMenus;

// LVGL also keeps a deleted page in the menu's history, which the module forgets, and counts it as it shows a
// page, just before it tells the menu: it may then show a back button that leads nowhere else. Known by the
// entry and what it held.
struct Step {
    int menuTag;
    const void* entry;
    const lv_obj_t* page;
    bool operator==(const Step&) const = default;
};
std::vector<Step> deadSteps;

template <class Visit>
void forEachStep(lv_obj_t* menu, Visit visit) {
    auto& history = reinterpret_cast<lv_menu_t*>(menu)->history_ll;
    for (void* entry = _lv_ll_get_head(&history); entry; entry = _lv_ll_get_next(&history, entry)) {
        visit(Step{tagOf(menu), entry, static_cast<const lv_menu_history_t*>(entry)->page});
    }
}

void noteDeleted(lv_event_t* event) {
    const auto menuTag = int(reinterpret_cast<intptr_t>(lv_event_get_user_data(event)));
    lv_obj_t* target = lv_event_get_target(event);
    if (target == makings[menuTag].object) return void(dyingMenus.insert(menuTag));
    deletedPages.emplace_back(menuTag, target);
    if (!isLive(menuTag)) return;
    forEachStep(makings[menuTag].object, [target](const Step& step) {
        if (step.page == target) deadSteps.push_back(step);
    });
}

// A program that sends the menu this event itself is taken for LVGL showing a page.
void checkHistory(lv_event_t* event) {
    lv_obj_t* menu = lv_event_get_target(event);
    if (menu != lv_event_get_current_target(event)) return;
    forEachStep(menu, [](const Step& step) {
        if (!std::ranges::count(deadSteps, step)) return;
        std::fprintf(stderr, "ERROR: twin-direct: o%d counts a deleted page\n", makings[step.menuTag].id);
        std::exit(3);
    });
}

void checkPages() {
    for (const auto& [menuTag, page] : deletedPages) {
        if (!isLive(menuTag) || dyingMenus.contains(menuTag)) continue;
        const auto& state = *reinterpret_cast<const lv_menu_t*>(makings[menuTag].object);
        if (state.main_page != page && state.sidebar_page != page) continue;
        std::fprintf(stderr, "ERROR: twin-direct: o%d keeps a deleted page\n", makings[menuTag].id);
        std::exit(3);
    }
}

bool isWithin(const lv_obj_t* object, const lv_obj_t* ancestor) {
    return object && (object == ancestor || isWithin(lv_obj_get_parent(object), ancestor));
}

// LVGL goes on with a drop-down whose list was deleted without it, and opens it into a null list at its next
// tap, where the module keeps the list. Where both go, LVGL may free the list first. Known by the drop-downs
// told of their deletion, and the objects that an action deletes (true) or cleans.
std::set<int> dyingDropdowns;
std::vector<std::pair<const lv_obj_t*, bool>> tearingDown;

void noteDropdownDeleted(lv_event_t* event) { dyingDropdowns.insert(tagOf(lv_event_get_target(event))); }

bool goes(const lv_obj_t* object) {
    return std::ranges::any_of(tearingDown, [object](const auto& torn) {
        return isWithin(object, torn.first) && (torn.second || object != torn.first);
    });
}

void checkDropdowns() {
    for (int tag = 1; tag < int(makings.size()); ++tag) {
        if (!isLive(tag) || dyingDropdowns.contains(tag)) continue;
        lv_obj_t* object = makings[tag].object;
        if (!lv_obj_check_type(object, &lv_dropdown_class) || lv_dropdown_get_list(object) || goes(object))
            continue;
        std::fprintf(stderr, "ERROR: twin-direct: o%d lives on without its list\n", makings[tag].id);
        std::exit(3);
    }
}

// Each listener call and action ends with the state, which must be checked first.
std::string checkedState() {
    checkPages();
    checkDropdowns();
    return state();
}

// As JavaScript joins an action's items.
std::string joined(const cJSON* action) {
    std::string text;
    for (const cJSON* item = action->child; item; item = item->next) {
        const std::string word = cJSON_IsString(item) ? item->valuestring
                                 : cJSON_IsBool(item) ? (cJSON_IsTrue(item) ? "true" : "false")
                                                      : std::to_string(item->valueint);
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

lv_event_code_t eventCode(const std::string& name) {
    static const std::map<std::string, lv_event_code_t> kCodes = {
        {"CHILD_CHANGED", LV_EVENT_CHILD_CHANGED},
        {"CHILD_CREATED", LV_EVENT_CHILD_CREATED},
        {"CHILD_DELETED", LV_EVENT_CHILD_DELETED},
        {"DELETE", LV_EVENT_DELETE},
        {"CLICKED", LV_EVENT_CLICKED},
        {"VALUE_CHANGED", LV_EVENT_VALUE_CHANGED},
        {"SCROLL", LV_EVENT_SCROLL},
        {"SIZE_CHANGED", LV_EVENT_SIZE_CHANGED},
    };
    return kCodes.at(name);
}

bool perform(const cJSON* op);

void hear(const std::string& what, const cJSON* actions) {
    if (++calls > kMaxCalls || depth > kMaxDepth) {
        if (calls == kMaxCalls + 1 || depth > kMaxDepth) write("muted");
        return;
    }
    write(what + " | " + checkedState());
    ++depth;
    for (const cJSON* action = actions->child; action; action = action->next) {
        const bool done = perform(action);
        write("do " + joined(action) + (done ? "" : " (gone)") + " | " + checkedState());
    }
    --depth;
}

// The events whose listeners are running, innermost last. LVGL that tells an object of its deletion inside
// its own DELETE listener does so without end, the same listener deleting it again each time, until the stack
// runs out; the module cuts this short.
std::vector<std::pair<const lv_obj_t*, lv_event_code_t>> hearing;

void heard(lv_event_t* event) {
    const std::pair<const lv_obj_t*, lv_event_code_t> told(lv_event_get_target(event),
                                                           lv_event_get_code(event));
    if (told.second == LV_EVENT_DELETE && !hearing.empty() && hearing.back() == told) {
        std::fprintf(stderr, "ERROR: twin-direct: an object hears DELETE in its own DELETE listener\n");
        std::exit(3);
    }
    hearing.push_back(told);
    const Listener& listener = *static_cast<Listener*>(lv_event_get_user_data(event));
    const std::string code = field(listener.plan, "code")->valuestring;
    const bool pre = cJSON_IsTrue(field(listener.plan, "pre"));
    hear("call " + code + (pre ? "^" : "") + " o" + std::to_string(listener.id) + " from " +
             nameOf(lv_event_get_target(event)),
         field(listener.plan, "then"));
    hearing.pop_back();
}

void adopt(int id, lv_obj_t* object) {
    const int tag = int(makings.size());
    makings.push_back({id, object});
    lv_obj_set_style_pad_top(object, tag, kTag);
    latest[id] = tag;
    const cJSON* plans = field(cJSON_GetArrayItem(objects, id), "listeners");
    for (const cJSON* plan = plans ? plans->child : nullptr; plan; plan = plan->next) {
        const bool pre = cJSON_IsTrue(field(plan, "pre"));
        const auto code =
            lv_event_code_t(eventCode(field(plan, "code")->valuestring) | (pre ? LV_EVENT_PREPROCESS : 0));
        lv_obj_add_event_cb(object, heard, code, &listeners.emplace_back(id, plan));
    }
}

lv_coord_t side(const cJSON* length) { return cJSON_IsString(length) ? LV_SIZE_CONTENT : length->valueint; }

void make(const Args& args) {
    using Maker = lv_obj_t* (*)(lv_obj_t*);
    static const std::map<std::string, Maker> kMakers = {
        {"obj", lv_obj_create},
        {"dropdown", lv_dropdown_create},
        {"menu", lv_menu_create},
        {"page", [](lv_obj_t* menu) { return lv_menu_page_create(menu, nullptr); }},
        {"msgbox",
         [](lv_obj_t* parent) { return lv_msgbox_create(parent, nullptr, nullptr, nullptr, true); }},
        {"keyboard", lv_keyboard_create},
        {"textarea", lv_textarea_create},
    };
    static const std::map<std::string, Maker> kParts = {{"list", lv_dropdown_get_list},
                                                        {"close", lv_msgbox_get_close_btn}};
    const int id = args.number(0);
    const int parent = args.number(1);
    const cJSON* described = cJSON_GetArrayItem(objects, id);
    const std::string kind = field(described, "kind")->valuestring;
    making.insert(id);
    lv_obj_t* object = kMakers.at(kind)(parent < 0 ? nullptr : objectOf(parent));
    making.erase(id);
    if (const cJSON* pos = field(described, "pos")) {
        lv_obj_set_pos(object, cJSON_GetArrayItem(pos, 0)->valueint, cJSON_GetArrayItem(pos, 1)->valueint);
    }
    if (const cJSON* size = field(described, "size")) {
        lv_obj_set_size(object, side(cJSON_GetArrayItem(size, 0)), side(cJSON_GetArrayItem(size, 1)));
    }
    if (const cJSON* flex = field(described, "flex")) {
        static const std::map<std::string, lv_flex_flow_t> kFlows = {
            {"ROW", LV_FLEX_FLOW_ROW},
            {"COLUMN", LV_FLEX_FLOW_COLUMN},
            {"ROW_WRAP", LV_FLEX_FLOW_ROW_WRAP},
            {"COLUMN_WRAP", LV_FLEX_FLOW_COLUMN_WRAP},
        };
        lv_obj_set_flex_flow(object, kFlows.at(flex->valuestring));
    }
    if (cJSON_IsTrue(field(described, "bubble"))) lv_obj_add_flag(object, LV_OBJ_FLAG_EVENT_BUBBLE);
    if (const cJSON* area = field(described, "textarea"); area && alive(area->valueint)) {
        lv_keyboard_set_textarea(object, objectOf(area->valueint));
    }
    // Ahead of the program's listeners, which may delete a page once LVGL has counted the history.
    if (kind == "menu") {
        lv_obj_add_event_cb(object, checkHistory,
                            lv_event_code_t(LV_EVENT_VALUE_CHANGED | LV_EVENT_PREPROCESS), nullptr);
    }
    adopt(id, object);
    if (kind == "page" || kind == "menu") {
        const auto menuTag = reinterpret_cast<void*>(intptr_t(latest[kind == "page" ? parent : id]));
        lv_obj_add_event_cb(object, noteDeleted, LV_EVENT_DELETE, menuTag);
    }
    if (kind == "dropdown") lv_obj_add_event_cb(object, noteDropdownDeleted, LV_EVENT_DELETE, nullptr);
    if (const cJSON* part = field(described, "part")) {
        const char* partKind = field(cJSON_GetArrayItem(objects, part->valueint), "kind")->valuestring;
        adopt(part->valueint, kParts.at(partKind)(object));
    }
}

// The module refuses to make an object its own ancestor.
void move(lv_obj_t* object, lv_obj_t* parent) {
    if (!isWithin(parent, object)) lv_obj_set_parent(object, parent);
}

void run(int ms) {
    for (int passed = 0; passed < ms; passed += kStepMs) {
        clockMs += kStepMs;
        lv_timer_handler();
    }
}

std::set<int> refusedSteps;
int stepsAsked = 0;

void step() {
    if (refusedSteps.contains(stepsAsked++)) {
        clockMs += kStepMs;
    } else {
        run(kStepMs);
    }
}

// On the upright screen, as the simulated panel takes it.
void touch(int x, int y, bool pressed) {
    fingerAt = {lv_coord_t(y), lv_coord_t(kHeight - 1 - x)};
    fingerDown = pressed;
}

void tap(int x, int y) {
    run(kStepMs);
    touch(x, y, true);
    run(kStepMs);
    touch(x, y, false);
    run(kStepMs);
}

// As tap, with the finger moving in steps from one point to the other before it lifts.
void drag(int x, int y, int toX, int toY) {
    run(kStepMs);
    for (int step = 0; step <= 3; ++step) {
        touch(x + (toX - x) * step / 3, y + (toY - y) * step / 3, true);
        run(kStepMs);
    }
    touch(toX, toY, false);
    run(kStepMs);
}

void timerFired(lv_timer_t* timer) {
    Repeated& repeated = *static_cast<Repeated*>(timer->user_data);
    if (++repeated.fired == repeated.times) lv_timer_del(timer);
    hear("timer " + std::to_string(repeated.number), repeated.then);
}

void startTimer(int period, int times, const cJSON* then) {
    lv_timer_create(timerFired, period, &repeats.emplace_back(timers++, times, 0, then));
}

void animStep(void* variable, int32_t value) {
    const Repeated& steps = *static_cast<Repeated*>(variable);
    hear("anim " + std::to_string(steps.number) + " at " + std::to_string(value), steps.then);
}

void startAnim(int time, const cJSON* then) {
    lv_anim_t anim;
    lv_anim_init(&anim);
    lv_anim_set_var(&anim, &repeats.emplace_back(anims++, 0, 0, then));
    lv_anim_set_exec_cb(&anim, animStep);
    lv_anim_set_values(&anim, 0, 100);
    lv_anim_set_time(&anim, time);
    lv_anim_start(&anim);
}

void tearDown(lv_obj_t* object, bool withTop, void (*free)(lv_obj_t*)) {
    tearingDown.emplace_back(object, withTop);
    free(object);
    tearingDown.pop_back();
}

struct Verb {
    std::vector<int> living;  // the indices of the objects that must be alive
    std::function<void(const Args&)> run;
    bool runsTimers = false;  // a step of LVGL's timers, inside which another does nothing, as in LVGL
};

bool timersRunning = false;

lv_obj_t* object(const Args& args, int index) { return objectOf(args.number(index)); }

const std::map<std::string, Verb> kVerbs = {
    {"del", {{0}, [](const Args& args) { tearDown(object(args, 0), true, lv_obj_del); }}},
    {"clean", {{0}, [](const Args& args) { tearDown(object(args, 0), false, lv_obj_clean); }}},
    {"new", {{}, make}},  // see perform
    {"move", {{0, 1}, [](const Args& args) { move(object(args, 0), object(args, 1)); }}},
    {"send",
     {{0}, [](const Args& args) { lv_event_send(object(args, 0), eventCode(args.text(1)), nullptr); }}},
    {"run", {{}, [](const Args& args) { run(args.number(0)); }, true}},
    {"tap", {{}, [](const Args& args) { tap(args.number(0), args.number(1)); }, true}},
    {"drag",
     {{},
      [](const Args& args) { drag(args.number(0), args.number(1), args.number(2), args.number(3)); },
      true}},
    {"scroll",
     {{0},
      [](const Args& args) {
          lv_obj_scroll_to_y(object(args, 0), args.number(1),
                             cJSON_IsTrue(args.item(2)) ? LV_ANIM_ON : LV_ANIM_OFF);
      }}},
    {"open", {{0}, [](const Args& args) { lv_dropdown_open(object(args, 0)); }}},
    {"close", {{0}, [](const Args& args) { lv_dropdown_close(object(args, 0)); }}},
    {"page", {{0, 1}, [](const Args& args) { lv_menu_set_page(object(args, 0), object(args, 1)); }}},
    {"sidebar",
     {{0, 1}, [](const Args& args) { lv_menu_set_sidebar_page(object(args, 0), object(args, 1)); }}},
    {"timer", {{}, [](const Args& args) { startTimer(args.number(0), args.number(1), args.item(2)); }}},
    {"anim", {{}, [](const Args& args) { startAnim(args.number(0), args.item(1)); }}},
    {"step", {{}, [](const Args&) { step(); }, true}},
};

bool perform(const cJSON* op) {
    const Args args{op};
    const Verb& verb = kVerbs.at(args.verb());
    if (args.verb() == "new") {
        const int id = args.number(0);
        if (alive(id) || making.contains(id) || (args.number(1) >= 0 && !alive(args.number(1)))) return false;
    }
    for (const int index : verb.living) {
        if (!alive(args.number(index))) return false;
    }
    if (verb.runsTimers && std::exchange(timersRunning, true)) return true;
    verb.run(args);
    if (verb.runsTimers) timersRunning = false;
    return true;
}

// LVGL frees a drop-down's list along with the screen that it sits on, and keeps pointing at it: its next use
// would be a use after free, so the program says nothing more of the module.
void checkLists() {
    for (size_t id = 0; id < latest.size(); ++id) {
        const cJSON* described = cJSON_GetArrayItem(objects, int(id));
        const cJSON* list = field(described, "part");
        if (std::string(field(described, "kind")->valuestring) != "dropdown" || !alive(int(id)) ||
            alive(list->valueint)) {
            continue;
        }
        std::fprintf(stderr, "ERROR: twin-direct: o%zu lives on with its list freed\n", id);
        std::exit(3);
    }
}

void readFinger(lv_indev_drv_t*, lv_indev_data_t* data) {
    data->point = fingerAt;
    data->state = fingerDown ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}

void startLvgl() {
    lv_init();
    lv_disp_draw_buf_init(&drawBufferPair, drawBuffers[0], drawBuffers[1], kWidth * kHeight);
    lv_disp_drv_init(&displayDriver);
    displayDriver.screen_transp = 1;
    displayDriver.draw_buf = &drawBufferPair;
    displayDriver.flush_cb = [](lv_disp_drv_t* driver, const lv_area_t*, lv_color_t*) {
        lv_disp_flush_ready(driver);
    };
    displayDriver.clear_cb = [](lv_disp_drv_t* driver, uint8_t* buffer, uint32_t) {
        std::memset(buffer, 0, lv_area_get_size(driver->draw_ctx->buf_area) * sizeof(lv_color_t));
    };
    displayDriver.hor_res = kWidth;
    displayDriver.ver_res = kHeight;
    displayDriver.sw_rotate = 1;
    displayDriver.rotated = LV_DISP_ROT_90;
    lv_disp_drv_register(&displayDriver);

    lv_indev_drv_init(&inputDriver);
    inputDriver.type = LV_INDEV_TYPE_POINTER;
    inputDriver.read_cb = readFinger;
    lv_indev_drv_register(&inputDriver);
}

Json readProgram(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return Json(cJSON_Parse(text.str().c_str()), cJSON_Delete);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: twin-direct PROGRAM LOG REFUSED\n", stderr);
        return 2;
    }
    const Json program = readProgram(argv[1]);
    logFile.reset(std::fopen(argv[2], "w"));
    std::ifstream refused(argv[3]);
    if (!program || !logFile || !refused) {
        std::fprintf(stderr, "twin-direct: cannot read %s or %s, or write %s\n", argv[1], argv[3], argv[2]);
        return 2;
    }
    for (int number; refused >> number;) refusedSteps.insert(number);
    objects = field(program.get(), "objects");
    latest.assign(cJSON_GetArraySize(objects), 0);

    startLvgl();
    adopt(0, lv_scr_act());
    adopt(1, lv_layer_top());
    adopt(2, lv_layer_sys());
    lv_timer_create([](lv_timer_t*) {}, 0, nullptr);  // as the script's, which tells it of each step taken
    int index = 0;
    for (const cJSON* op = field(program.get(), "ops")->child; op; op = op->next, ++index) {
        calls = 0;
        const std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_PrintUnformatted(op), cJSON_free);
        write("op " + std::to_string(index) + ": " + text.get());
        ++depth;
        const bool done = perform(op);
        --depth;
        write(std::string("= ") + (done ? "" : "(gone) ") + "| " + checkedState());
        checkLists();
        deletedPages.clear();
    }
    write("end");
}
