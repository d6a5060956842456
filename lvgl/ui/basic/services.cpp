// The small classes for what belongs to no widget.

#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/port.h"
#include "lvgl/ui/basic/tree.h"

namespace kelv::ui {
namespace {

// The getter runs at each call from a script, so lvLayerAct gives the screen that is active at
// that moment rather than one remembered from earlier.
template <lv_obj_t* (*layer)(), int componentType>
Value wrapLayer() {
    return wrapLvObj(layer(), componentType);
}

// LVGL cannot start a load inside another, so one that a listener asks for follows the one in progress.
void lvScrLoad(lv_obj_t* screen) {
    // A listener that asks for another load at each load would keep the loop below going for ever.
    // Loads 0 to 99 are carried out; the next one is logged and dropped, and since dropping it
    // loads nothing, the chain ends there.
    constexpr int kMaxLoadsInARow = 100;
    // One slot, not a queue: of several screens asked for during a load, the last one wins.
    static Immortal<Node::Ref> next;
    static bool loading = false;
    // During a load, a second request for the screen that LVGL is loading already is ignored, and
    // leaves the slot as it was.
    if (!isScreen(screen) || (loading && screen == lv_disp_get_default()->scr_to_load)) return;
    *next = Node::of(screen);
    // A call from inside a load ends here, having left its screen in the slot for the outermost
    // call, whose loop picks it up.
    if (std::exchange(loading, true)) return;
    // The slot is emptied before the load starts, so whatever is in it afterwards was asked for by
    // a listener meanwhile.
    for (int loads = 0; const Node::Ref node = std::exchange(*next, nullptr); ++loads) {
        if (loads == kMaxLoadsInARow) {
            LV_LOG_ERROR("listeners keep firing each other: a screen not loaded");
        } else if (node->object() && !node->isBeingDeleted()) {
            // The screen may have been deleted since it was asked for, which is why the slot holds
            // a node and not the object's address.
            lv_disp_load_scr(node->object());
        }
    }
    loading = false;
}

// While the flag is set, the timer step returns without running LVGL's timers, so a listener that
// calls the timer handler cannot cause a frame here.
void lvDispSetRotation(lv_disp_rot_t rotation) {
    // The former value is put back at the end, so a rotation inside another does not clear the
    // flag too early.
    const bool outer = std::exchange(runtime.turning, true);
    lv_disp_set_rotation(lv_disp_get_default(), rotation);
    runtime.turning = outer;
}
// With a null display, LVGL reports the shortest inactivity among all displays.
double lvDispGetInactiveTime() { return lv_disp_get_inactive_time(nullptr); }
void lvDispTrigActivity() { lv_disp_trig_activity(nullptr); }

constexpr Method kDispStatics[] = {
    function<wrapLayer<lv_scr_act, 36>>("lvLayerAct", 0),
    function<wrapLayer<lv_layer_top, 37>>("lvLayerTop", 0),
    function<wrapLayer<lv_layer_sys, 38>>("lvLayerSys", 0),
    function<lvScrLoad, kChanges>("lvScrLoad", 1),
    function<lvDispSetRotation, kChanges>("lvDispSetRotation", 1),
    function<lvDispGetInactiveTime>("lvDispGetInactiveTime", 0),
    function<lvDispTrigActivity>("lvDispTrigActivity", 0),
};

// A null target is valid and gives the colour of the default display's theme. Any other target
// must have a live object, or the call yields no value.
std::optional<Value> getColorPrimary(View target) {
    const BasicComponent* component = componentOf(target);
    lv_obj_t* object = component ? component->obj() : nullptr;
    if (!object && !target.isNull()) return std::nullopt;
    return newColorObject(lv_theme_get_color_primary(object));
}

constexpr Method kThemeStatics[] = {noAction("defaultInit", 5),
                                    function<getColorPrimary>("getColorPrimary", 1)};

// The figures are taken once, on construction. To see later memory use, a script has to call
// lvMemInit again.
struct Mem final : Record {
    static constexpr JSClassID& kClassId = NativeMemClassId;
    Mem() { lv_mem_monitor(&monitor); }

    lv_mem_monitor_t monitor;
};

Value lvMemInit() { return newObject<Mem>(); }

Value getMemInfo(const Mem& self) {
    const lv_mem_monitor_t& monitor = self.monitor;
    return newFields({{"totalSize", monitor.total_size},
                      {"freeCnt", monitor.free_cnt},
                      {"freeSize", monitor.free_size},
                      {"freeBiggestSize", monitor.free_biggest_size},
                      {"usedCnt", monitor.used_cnt},
                      {"maxUsed", monitor.max_used},
                      {"usedPct", monitor.used_pct},
                      {"fragPct", monitor.frag_pct}});
}

constexpr Method kMemMethods[] = {method<getMemInfo>("getMemInfo", 0)};
constexpr Method kMemStatics[] = {function<lvMemInit>("lvMemInit", 0)};

// Keeps the group that was the default when the record was made; a later change of the default
// does not reach it.
struct Group final : Record {
    static constexpr JSClassID& kClassId = NativeGroupClassId;

    lv_group_t* const group = lv_group_get_default();
};

Value lvGroupGetDefault() { return newObject<Group>(); }
void lvGroupAddObj(const Group& self, lv_obj_t* object) { lv_group_add_obj(self.group, object); }

constexpr Method kGroupMethods[] = {method<lvGroupAddObj, kChanges>("lvGroupAddObj", 1)};
constexpr Method kGroupStatics[] = {function<lvGroupGetDefault>("lvGroupGetDefault", 0)};

struct Indev final : Record {
    static constexpr JSClassID& kClassId = NativeIndevClassId;

    lv_indev_t* const indev = lv_indev_get_act();
};

Value lvIndevGetAct() { return newObject<Indev>(); }

// Asks for the device that LVGL is processing at the time of the call, independently of any Indev
// record made before.
lv_point_t lvIndevGetPoint() {
    lv_point_t point{};
    lv_indev_get_point(lv_indev_get_act(), &point);
    return point;
}

// Reads the input state directly instead of asking LVGL, and gives 0, 0 where there is none.
lv_point_t lvIndevGetPointZw() { return g_input ? lv_point_t{g_input->x, g_input->y} : lv_point_t{}; }

constexpr Method kIndevStatics[] = {
    function<lvIndevGetAct>("lvIndevGetAct", 0),
    function<lvIndevGetPoint>("lvIndevGetPoint", 0),
    function<lvIndevGetPointZw>("lvIndevGetPointZw", 0),
};

// LVGL divides by the size of the range.
std::optional<int> lvRand(uint32_t min, uint32_t max) {
    // The arithmetic is unsigned and wraps, so the size comes to 0 for the full range, 0 to
    // 4294967295, and also where max is one below min, as with 5 and 4.
    if (max - min + 1 == 0) return std::nullopt;
    return lv_rand(min, max);
}

constexpr Method kMathStatics[] = {function<lvRand, kChecked>("lvRand", 2)};

}  // namespace

constinit const Class NativeDisp{.statics = kDispStatics};
constinit const Class NativeTheme{.statics = kThemeStatics};
constinit const Class NativeMem{.methods = kMemMethods, .statics = kMemStatics};
constinit const Class NativeGroup{.methods = kGroupMethods, .statics = kGroupStatics};
constinit const Class NativeIndev{.statics = kIndevStatics};
constinit const Class NativeMath{.statics = kMathStatics};

}  // namespace kelv::ui
