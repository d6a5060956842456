#include "lvgl/ui/keyboard/pinyin.h"

#include "lvgl/ui/basic/event.h"
#include "lvgl/ui/basic/memory.h"
#include "lvgl/ui/basic/tree.h"
#include "lvgl/ui/shared/lifetime.h"

extern "C" const lv_obj_class_t lv_ime_pinyin_class;      // missing from LVGL's header
extern "C" void lv_ime_pinyin_clear_data(lv_obj_t* ime);  // from our patch

namespace kelv::ui::pinyin {
namespace {

// Null for another object, and for one that has lost its panel, though LVGL may not have freed that yet.
lv_ime_pinyin_t* fieldsOf(lv_obj_t* ime) {
    if (!lv_obj_check_type(ime, &lv_ime_pinyin_class)) return nullptr;
    auto* fields = reinterpret_cast<lv_ime_pinyin_t*>(ime);
    return fields->cand_panel && Node::isLive(fields->cand_panel) ? fields : nullptr;
}

// LVGL removes one callback a call, and the input method has two on its keyboard.
void stopListening(lv_obj_t* source, lv_obj_t* ime) {
    while (lv_obj_remove_event_cb_with_user_data(source, nullptr, ime)) {
    }
}

struct Dictionary {
    std::vector<std::string> spellings;
    std::vector<std::string> candidates;
    std::vector<lv_pinyin_dict_t> pairs;
};

// On the input method. Its own fields are past reading when this is destroyed.
struct InputMethod : Attachment {
    // The keyboard and the panel go with it, for scripts at once, as in LVGL.
    void objectDeleted() override {
        for (const Node::Ref& companion : {keyboard, panel}) {
            if (lv_obj_t* object = objectOf(companion)) deleteObject(object);
        }
    }

    ~InputMethod() override {
        const Node::Ref board = keyboard;
        leaveKeyboard();
        if (board) deleteWhenIdle(board);
        if (!panel->remains()) return;
        stopListening(panel->remains(), address);
        deleteWhenIdle(panel);
    }

    void leaveKeyboard() {
        if (keyboard && keyboard->remains()) stopListening(keyboard->remains(), address);
        keyboard.reset();
    }

    lv_obj_t* address = nullptr;
    Node::Ref keyboard;
    Node::Ref panel;
    Held<Dictionary> dictionary;
};

void detachKeyboard(lv_obj_t* ime) {
    attachmentOf<InputMethod>(ime).leaveKeyboard();
    reinterpret_cast<lv_ime_pinyin_t*>(ime)->kb = nullptr;
}

// On a keyboard, which serves one input method at a time.
struct KeyboardLink : Attachment {
    ~KeyboardLink() override { release(); }

    void release() {
        const Node::Ref node = std::move(ime);
        if (node && node->remains()) detachKeyboard(node->remains());
    }

    Node::Ref ime;
};

// On a candidate panel.
struct PanelLink : Attachment {
    ~PanelLink() override;

    Node::Ref ime;
};

void releaseKeyboardOf(lv_obj_t* ime) {
    if (const Node::Ref keyboard = attachmentOf<InputMethod>(ime).keyboard) {
        keyboard->attachment<KeyboardLink>().release();
    }
}

PanelLink::~PanelLink() {
    if (!ime->remains()) return;
    releaseKeyboardOf(ime->remains());
    reinterpret_cast<lv_ime_pinyin_t*>(ime->remains())->cand_panel = nullptr;
}

// LVGL's listener of a pick on the panel. It puts the word into the text area, whose listeners may delete the
// panel or the input method, and then goes on to clear the input method and hide the panel.
lv_event_cb_t pickAsLvgl = nullptr;

void pick(lv_event_t* event) {
    lv_obj_t* panel = event->current_target;
    if (isWithinHeldObject(panel)) return;
    const Node::Ref nodes[] = {Node::of(panel), Node::of(static_cast<lv_obj_t*>(event->user_data))};
    const Working working(nodes[0].get(), nodes[1].get());
    pickAsLvgl(event);
}

// From all own properties, symbols and hidden ones too. None if readTexts refuses the names or the values.
std::optional<Dictionary> readDictionary(View object) {
    JSContext* ctx = object.context();
    JSPropertyEnum* properties = nullptr;
    uint32_t count = 0;
    if (JS_GetOwnPropertyNames(ctx, &properties, &count, object.raw(),
                               JS_GPN_STRING_MASK | JS_GPN_SYMBOL_MASK) < 0) {
        script::discardException(ctx);
        return std::nullopt;
    }
    const Value names = Value::array(ctx), values = Value::array(ctx);
    for (uint32_t index = 0; index < count; ++index) {
        const JSAtom name = properties[index].atom;
        names.setAt(index, Value(ctx, JS_AtomToString(ctx, name)));
        values.setAt(index, object.property(name));
        JS_FreeAtom(ctx, name);
    }
    js_free(ctx, properties);

    auto spellings = readTexts(names), candidates = readTexts(values);
    if (!spellings || !candidates || spellings->size() != candidates->size()) return std::nullopt;
    return Dictionary{std::move(*spellings), std::move(*candidates), {}};
}

}  // namespace

lv_obj_t* create(BasicComponent& keyboard) {
    lv_obj_t* parent = objectOf(keyboard.parent);
    lv_obj_t* panelsParent = parent ? lv_obj_get_screen(parent) : lv_scr_act();
    if ((parent && !acceptsChildren(parent)) || !acceptsChildren(panelsParent)) return nullptr;

    lv_obj_t* ime = withRole(Role::kFree, lv_ime_pinyin_create(parent));
    lv_obj_add_flag(ime, LV_OBJ_FLAG_HIDDEN);  // it would cover the keyboard, and swallow its taps
    lv_obj_t* panel = withRole(Role::kFree, lv_ime_pinyin_get_cand_panel(ime));
    // As LVGL tells the method's parent of it, a listener may move that parent off the panel's screen and
    // delete the screen: the panel is freed then, though its memory is held until LVGL returns.
    if (isWithinHeldObject(panel)) {
        Node::of(panel)->markDeleted();
    } else if (lv_event_cb_t& own = firstEventCallback(panel); own != pick) {
        pickAsLvgl = std::exchange(own, pick);
    }
    auto& state = attachmentOf<InputMethod>(ime);
    state.address = ime;
    state.panel = Node::of(panel);
    attachmentOf<PanelLink>(panel).ime = Node::of(ime);
    return ime;
}

void setKeyboard(lv_obj_t* keyboard, lv_obj_t* ime) {
    const lv_ime_pinyin_t* fields = fieldsOf(ime);
    if (!fields) return;
    auto& link = attachmentOf<KeyboardLink>(keyboard);
    link.release();
    releaseKeyboardOf(ime);
    link.ime = Node::of(ime);
    attachmentOf<InputMethod>(ime).keyboard = Node::of(keyboard);
    Node::of(keyboard)->callbackAdded();
    lv_ime_pinyin_set_keyboard(ime, keyboard);
    // Placing the panel above the keyboard calls listeners, which may delete either.
    if (fieldsOf(ime))
        lv_ime_pinyin_clear_data(ime);  // also shows the 9-key map, if that mode was chosen first
}

void setDict(lv_obj_t*, lv_obj_t* ime, Object words) {
    auto read = readDictionary(words);
    if (!read || !fieldsOf(ime)) return;
    Dictionary& dictionary = attachmentOf<InputMethod>(ime).dictionary.replace(std::move(*read));
    for (size_t index = 0; index < dictionary.spellings.size(); ++index) {
        dictionary.pairs.push_back(
            {dictionary.spellings[index].c_str(), dictionary.candidates[index].c_str()});
    }
    dictionary.pairs.push_back({nullptr, nullptr});
    lv_ime_pinyin_set_dict(ime, dictionary.pairs.data());
}

void setMode(lv_obj_t* ime, int mode) {
    if (fieldsOf(ime)) lv_ime_pinyin_set_mode(ime, lv_ime_pinyin_mode_t(mode));
}

lv_obj_t* getCandPanel(lv_obj_t* ime) {
    return fieldsOf(ime) ? attachmentOf<InputMethod>(ime).panel->object() : nullptr;
}

std::optional<int> getCandNum(lv_obj_t* ime) {
    if (!fieldsOf(ime)) return std::nullopt;
    return fieldsOf(ime)->cand_num;
}

std::optional<Value> getDict(lv_obj_t* ime) {
    if (!fieldsOf(ime)) return std::nullopt;
    Value words = Value::object(mainCtx);
    for (const auto* pair = lv_ime_pinyin_get_dict(ime); pair->py && pair->py_mb; ++pair) {
        words.set(pair->py, pair->py_mb);
    }
    return words;
}

void clearData(lv_obj_t* ime) {
    if (fieldsOf(ime)) lv_ime_pinyin_clear_data(ime);
}

}  // namespace kelv::ui::pinyin
