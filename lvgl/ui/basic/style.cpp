/*
 * Lets scripts fill LVGL styles and puts copies of them on objects. A script's style becomes
 * usable with lvStyleInit, after which the setters write into its lv_style_t. addStyle copies the
 * properties found at that moment into a list attached to the object and hands LVGL the copy, so
 * later changes to the original do not show there. Each copy records the identity of its source,
 * by which removeStyle finds it. The wrappers at the end keep an object's count of style entries
 * from overflowing.
 */
#include "lvgl/ui/basic/style.h"

#include <algorithm>
#include <list>

#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/intercept.h"

KELV_INTERCEPTS(lv_obj_set_local_style_prop);
KELV_INTERCEPTS(_lv_obj_style_create_transition);

namespace kelv::ui {
namespace {

// An object counts its styles, local selectors and running transitions together, in 6 bits. Added styles
// leave some room for the other two.
constexpr uint32_t kMaxStyleEntries = 63;
// This leaves 7 of the 63 entries.
constexpr uint32_t kMaxAddedStyles = 56;

constexpr lv_style_selector_t kSelectorBits = 0xFFFFFF;
// The plus signs turn values of two different enums into integers before they are combined.
constexpr lv_style_selector_t kAnySelector = +LV_PART_ANY | +LV_STATE_ANY;

struct AttachedStyle {
    Style copy;
    uint64_t origin;
    lv_style_selector_t selector;
};

// LVGL keeps a pointer to each copy's style, so the copies must not move: a list leaves its
// elements in place when others come and go, where a vector would not.
struct AttachedStyles : Attachment {
    std::list<AttachedStyle> list;
};

// Goes through the built-in property ids and copies those that are set. Values that are pointers,
// such as fonts, are copied as pointers, so what they point to has to outlive both styles.
void copyProperties(const lv_style_t& from, lv_style_t& to) {
    for (int id = 1; id <= _LV_STYLE_LAST_BUILT_IN_PROP; ++id) {
        const auto property = lv_style_prop_t(id);
        lv_style_value_t value;
        if (lv_style_get_prop_inlined(&from, property, &value) == LV_STYLE_RES_FOUND) {
            lv_style_set_prop(&to, property, value);
        }
    }
}

// All styles share one transition, the latest.
lv_style_prop_t g_transProps[64];
// LVGL keeps only the address of this descriptor in a style, so it has to be static, and a new
// call also changes the transition of styles that were given it before.
lv_style_transition_dsc_t g_trans;

// LVGL would step through the addresses between two of these pointers. A font, a transition or a colour
// filter it switches whole.
bool canTransition(int32_t property) {
    constexpr int32_t kPointers[] = {LV_STYLE_BG_GRAD, LV_STYLE_BG_IMG_SRC, LV_STYLE_ARC_IMG_SRC,
                                     LV_STYLE_ANIM};
    // The range is tested on the script's number before it is cast to a property.
    return property >= 0 && property <= _LV_STYLE_LAST_BUILT_IN_PROP &&
           !std::ranges::count(kPointers, property);
}

void lvStyleSetTransition(Style& self, View list, View path, uint32_t time, uint32_t delay) {
    // A list that cannot be read counts as empty, which gives a transition of no properties.
    auto properties = readArray(list, &View::int32).value_or(std::vector<int32_t>());
    const script::Text pathName = path.text();
    std::erase_if(properties, std::not_fn(canTransition));
    // Cuts the list to 63 entries or fills it up with zeros, so the 64th stays 0 and ends it for
    // LVGL. With three properties, entries 3 to 62 become 0, which also wipes what a longer list
    // left behind.
    properties.resize(std::size(g_transProps) - 1);
    std::ranges::transform(properties, g_transProps, [](int32_t id) { return lv_style_prop_t(id); });
    lv_style_transition_dsc_init(&g_trans, g_transProps, pathNamed(pathName.view()), time, delay, nullptr);
    lv_style_set_transition(&self.style, &g_trans);
}

// The engine can only tell an object's class by its record, so every NativeStyle has one from the start.
std::unique_ptr<Record> newStyle() { return std::make_unique<Style>(); }

// Takes the bare object because methods with a Style parameter refuse a style that was never
// renewed, and this is the call that first renews it. An object of another class has no such
// record and is ignored.
void lvStyleInit(View self) {
    if (auto* style = static_cast<Style*>(JS_GetOpaque(self.raw(), Style::kClassId))) style->renew();
}

// Unlike lvStyleInit, this keeps the identity, so removeStyle still finds the copies made before.
void lvStyleReset(Style& self) { lv_style_reset(&self.style); }

// A font without an LVGL font behind it leaves the style's former font in place.
void lvStyleSetTextFont(Style& self, const Font& font) {
    if (font.font) lv_style_set_text_font(&self.style, font.font);
}

template <auto set>
struct Setter;

// Deduces the value's type from the signature of the LVGL setter, so call has a typed parameter
// and each table entry needs to name just the setter.
template <class T, void (*set)(lv_style_t*, T)>
struct Setter<set> {
    static void call(Style& self, T value) { set(&self.style, value); }
};

template <auto set>
constexpr Method setter(const char* name) {
    return method<Setter<set>::call, kChecked>(name, 1);
}

constexpr Method kMethods[] = {
    method<lvStyleInit>("lvStyleInit", 0),
    method<lvStyleReset>("lvStyleReset", 0),
    setter<lv_style_set_pad_all>("lvStyleSetPadAll"),
    setter<lv_style_set_pad_ver>("lvStyleSetPadVer"),
    setter<lv_style_set_text_align>("lvStyleSetTextAlign"),
    setter<lv_style_set_text_line_space>("lvStyleSetTextLineSpace"),
    setter<lv_style_set_text_letter_space>("lvStyleSetTextLetterSpace"),
    method<lvStyleSetTextFont>("lvStyleSetTextFont", 1),
    setter<lv_style_set_text_opa>("lvStyleSetTextOpa"),
    setter<lv_style_set_text_color>("lvStyleSetTextColor"),
    setter<lv_style_set_border_width>("lvStyleSetBorderWidth"),
    setter<lv_style_set_radius>("lvStyleSetRadius"),
    setter<lv_style_set_bg_grad_dir>("lvStyleSetBgGradDir"),
    setter<lv_style_set_bg_color>("lvStyleSetBgColor"),
    setter<lv_style_set_bg_grad_color>("lvStyleSetBgGradColor"),
    setter<lv_style_set_bg_main_stop>("lvStyleSetBgMainStop"),
    setter<lv_style_set_bg_grad_stop>("lvStyleSetBgGradStop"),
    setter<lv_style_set_bg_opa>("lvStyleSetBgOpa"),
    setter<lv_style_set_border_opa>("lvStyleSetBorderOpa"),
    setter<lv_style_set_border_color>("lvStyleSetBorderColor"),
    setter<lv_style_set_pad_left>("lvStyleSetPadLeft"),
    setter<lv_style_set_pad_right>("lvStyleSetPadRight"),
    setter<lv_style_set_pad_top>("lvStyleSetPadTop"),
    setter<lv_style_set_pad_bottom>("lvStyleSetPadBottom"),
    setter<lv_style_set_shadow_color>("lvStyleSetShadowColor"),
    setter<lv_style_set_shadow_opa>("lvStyleSetShadowOpa"),
    setter<lv_style_set_shadow_width>("lvStyleSetShadowWidth"),
    setter<lv_style_set_shadow_spread>("lvStyleSetShadowSpread"),
    setter<lv_style_set_shadow_ofs_x>("lvStyleSetShadowOfsX"),
    setter<lv_style_set_shadow_ofs_y>("lvStyleSetShadowOfsY"),
    setter<lv_style_set_pad_column>("lvStyleSetPadColumn"),
    setter<lv_style_set_pad_row>("lvStyleSetPadRow"),
    setter<lv_style_set_opa>("lvStyleSetOpa"),
    method<lvStyleSetTransition>("lvStyleSetTransition", 1),
};

}  // namespace

constinit const Class NativeStyle{.methods = kMethods, .newRecord = newStyle};

Style::~Style() { releaseProperties(); }

// A shutdown has taken them along with LVGL's pool, where there is one.
void Style::releaseProperties() {
    // A style that was never renewed is still zeroed and has nothing to free. Where LVGL uses a
    // custom allocator, the properties outlive a shutdown and have to be freed even then.
    if (isCurrent() || LV_MEM_CUSTOM) lv_style_reset(&style);
}

void Style::renew() {
    static uint64_t lastIdentity = 0;
    // This has to come before lv_style_init, which would forget the pointer to the properties and
    // leak them.
    releaseProperties();
    lv_style_init(&style);
    // Counting starts at 1, so no renewed style has the 0 of one that never was.
    identity = ++lastIdentity;
    setCurrent(true);
}

void addStyle(lv_obj_t* object, const Style& style, lv_style_selector_t selector) {
    // A full object ignores the style without a message.
    if (object->style_cnt >= kMaxAddedStyles) return;
    // The entry is made in the list first, so the copy is already at the address that LVGL will
    // keep.
    AttachedStyle& attached = attachmentOf<AttachedStyles>(object).list.emplace_back();
    attached.origin = style.identity;
    attached.selector = selector;
    attached.copy.renew();
    // The copy is filled before LVGL gets it, since adding a style makes LVGL refresh the object
    // from its contents.
    copyProperties(style.style, attached.copy.style);
    lv_obj_add_style(object, &attached.copy.style, selector);
}

// A style added twice with the same selector has two copies, and both go. After the style's next
// renew, its earlier copies no longer match and stay on the object.
void removeStyle(lv_obj_t* object, const Style& style, lv_style_selector_t selector) {
    attachmentOf<AttachedStyles>(object).list.remove_if([&](AttachedStyle& attached) {
        const bool matches = attached.origin == style.identity && attached.selector == selector;
        // LVGL has to drop its pointer before the list destroys the copy, which happens once this
        // lambda returns true. The copy's address is unique, so any selector will do.
        if (matches) lv_obj_remove_style(object, &attached.copy.style, kAnySelector);
        return matches;
    });
}

void removeAllStyles(lv_obj_t* object) {
    // LVGL lets go of the copies first; clearing the list before would leave it with pointers to
    // freed styles. This also takes the object's local styles and transitions.
    lv_obj_remove_style_all(object);
    attachmentOf<AttachedStyles>(object).list.clear();
}

// Names are compared exactly, including their case.
lv_anim_path_cb_t pathNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, lv_anim_path_cb_t> kPaths[] = {
        {"linear", lv_anim_path_linear},       {"ease_in", lv_anim_path_ease_in},
        {"ease_out", lv_anim_path_ease_out},   {"ease_in_out", lv_anim_path_ease_in_out},
        {"overshoot", lv_anim_path_overshoot}, {"bounce", lv_anim_path_bounce},
        {"step", lv_anim_path_step},
    };
    for (const auto& [known, path] : kPaths) {
        if (name == known) return path;
    }
    return lv_anim_path_linear;
}

}  // namespace kelv::ui

using namespace kelv::ui;

void __wrap_lv_obj_set_local_style_prop(lv_obj_t* object, lv_style_prop_t property, lv_style_value_t value,
                                        lv_style_selector_t selector) {
    // LVGL stores 24 bits of a selector. With higher bits left in, the comparison below would miss
    // an entry that is there.
    selector &= kSelectorBits;
    const auto isItsEntry = [&](const _lv_obj_style_t& entry) {
        return entry.is_local && entry.selector == selector;
    };
    // A local style needs a new entry only for a selector that has none yet. With all 63 in use, a
    // property for a known selector is still set, while one for a new selector is dropped, as a
    // 64th entry would wrap the count to 0.
    if (object->style_cnt < kMaxStyleEntries ||
        std::any_of(object->styles, object->styles + object->style_cnt, isItsEntry)) {
        __real_lv_obj_set_local_style_prop(object, property, value, selector);
    }
}

void __wrap__lv_obj_style_create_transition(lv_obj_t* object, lv_part_t part, lv_state_t from, lv_state_t to,
                                            const _lv_obj_style_transition_dsc_t* transition) {
    // A running transition takes an entry as well. On a full object it is left out, and the new
    // state's value shows at once instead of gradually.
    if (object->style_cnt < kMaxStyleEntries) {
        __real__lv_obj_style_create_transition(object, part, from, to, transition);
    }
}
