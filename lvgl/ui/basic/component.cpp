/*
 * Creates LVGL objects for script constructors and manages the component records that stand for
 * them. A constructor reads its arguments, creates the object in an accepting parent or a layer,
 * then attaches a component that shares the object's node. Each component tries to enter itself in
 * comp_map under its uid, and its destructor clears that entry. Several components may refer to
 * one object, but the node's creator is the one whose constructor made it; wrapLvObj leaves the
 * creator alone.
 */
#include "lvgl/ui/basic/component.h"

#include <random>

#include "lvgl/ui/basic/binding.h"
#include "lvgl/ui/basic/limits.h"
#include "lvgl/ui/basic/tree.h"

namespace kelv::ui {

std::unordered_map<std::string, BasicComponent*> comp_map;

namespace {

std::string generateRandomString(size_t length) {
    constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static std::mt19937 generator(std::random_device{}());
    std::uniform_int_distribution<uint32_t> anyFiveLetters(0, 62 * 62 * 62 * 62 * 62 - 1);
    std::string text(length, '\0');
    for (uint32_t index = 0, letters = 0; index < length; ++index, letters /= 62) {
        // One draw serves five letters, as 62^5 = 916132832 fits into 32 bits and 62^6 does not. A
        // text of 32 letters takes seven draws, at index 0, 5 and so on up to 30.
        if (index % 5 == 0) letters = anyFiveLetters(generator);
        text[index] = kAlphabet[letters % 62];
    }
    return text;
}

std::string generateRandomString32() { return generateRandomString(32); }

std::string uidOption(View options) {
    if (!options.isObject()) return {};
    const Value uid = options.property(atoms.uid);
    return uid.isString() ? std::string(uid.text().view()) : std::string();
}

lv_obj_t* createIn(lv_obj_t* parent, const Class& definition) {
    return !parent || acceptsChildren(parent) ? withRole(Role::kFree, definition.create(parent)) : nullptr;
}

lv_obj_t* createBasic(lv_obj_t* parent, int type) {
    // The type is an index: 0 is the given parent, 1 the top layer, 2 the system layer. Any other
    // creates nothing.
    lv_obj_t* const places[] = {parent, lv_layer_top(), lv_layer_sys()};
    return type >= 0 && type < std::ssize(places) ? createIn(places[type], NativeBasicComponent) : nullptr;
}

lv_obj_t* lvQrcodeCreate(lv_obj_t* parent, int size, int dark, int light) {
    if (!isImageSize(size, size) || !acceptsChildren(parent)) return nullptr;
    lv_obj_t* code = lv_qrcode_create(parent, size, lv_color_hex(dark), lv_color_hex(light));
    lv_canvas_fill_bg(code, {.full = 1}, LV_OPA_COVER);  // the light entry of its palette
    return withRole(Role::kFree, code);
}

void lvQrcodeUpdate(lv_obj_t* code, Passed value) {
    const script::Text text = value.text();
    // A script can pass any component here, so the class is checked before LVGL treats the object
    // as a QR code.
    if (text && lv_obj_check_type(code, &lv_qrcode_class)) lv_qrcode_update(code, text.data(), text.size());
}

void lvQrcodeDelete(lv_obj_t* code) {
    if (lv_obj_check_type(code, &lv_qrcode_class)) deleteObject(code);
}

// These have no `this`, so the binding does not take a void function for a setter by itself. The
// update therefore needs kChanges to be postponed while LVGL is interrupted.
constexpr Method kStatics[] = {
    function<lvQrcodeCreate, kCreates>("lvQrcodeCreate", 4),
    function<lvQrcodeUpdate, kChanges>("lvQrcodeUpdate", 1),
    function<lvQrcodeDelete, kInTurn>("lvQrcodeDelete", 1),
};

}  // namespace

constinit const Class NativeBasicComponent{.statics = kStatics, .create = lv_obj_create};

BasicComponent::BasicComponent(lv_obj_t* object, std::string givenUid)
    : node(object ? Node::of(object) : nullptr), uid(std::move(givenUid)) {
    isComponent = true;
    const bool isRandom = uid.empty();
    // A random uid is drawn again until it is free. A given uid that is taken is kept, but the
    // component stays unregistered, and getParent gives null for it.
    do {
        if (isRandom) uid = generateRandomString32();
        isRegistered = comp_map.try_emplace(uid, this).second;
    } while (isRandom && !isRegistered);
}

BasicComponent::~BasicComponent() {
    if (const auto entry = comp_map.find(uid); entry != comp_map.end()) {
        entry->second->isRegistered = false;
        comp_map.erase(entry);
    }
    if (!node) return;
    // A wrapper of the same object must not clear the creator that another component set. The LVGL
    // object itself is not deleted here.
    if (node->creator == this) node->creator = nullptr;
    removeAllEventListener();
}

void constructComponent(View object, JSClassID classId, const Class& definition, const Args& args) {
    std::string uid = uidOption(args[0]);
    const BasicComponent* parentComponent = componentOf(args[1]);
    const int type = args[2].isNumber() ? args.int32(2) : 0;
    if (!runtime.running) return;
    settle();
    {
        const Scope scope;
        // Asked for after settle(), which may have deleted the parent's object.
        lv_obj_t* parent = parentComponent ? parentComponent->obj() : nullptr;
        const bool isBasic = &definition == &NativeBasicComponent;
        // A deleted parent is refused, as a deleted argument of any call; it is not the absence of one.
        const bool isRefused = parentComponent && !parent && (!isBasic || type == 0);
        // A refusal still yields a component, just without an object, so methods that need the
        // object do nothing. Types 1 and 2 ignore the parent, hence a deleted one does not matter
        // to them.
        lv_obj_t* created = isRefused ? nullptr
                            : isBasic ? createBasic(parent, type)
                                      : createIn(parent, definition);

        auto component = std::make_unique<BasicComponent>(created, std::move(uid));
        // A plain copy without a reference of its own: the script object owns the component, and a
        // counted reference would keep both alive.
        component->jsObject = object.raw();
        component->componentType = definition.componentType;
        if (parent) component->parent = parentComponent->node;
        if (created) component->node->creator = component.get();
        attach(object, classId, std::move(component));
        const JSValue classP = JS_NewInt64(mainCtx, classNumber(created ? created->class_p : nullptr));
        JS_DefinePropertyValue(object.context(), object.raw(), atoms.classP, classP, JS_PROP_C_W_E);
    }
    settle();
}

Value wrapLvObj(lv_obj_t* object, int componentType) {
    auto component = std::make_unique<BasicComponent>(object);
    component->componentType = componentType;
    return newObject(NativeBasicComponentClassId, std::move(component));
}

}  // namespace kelv::ui
