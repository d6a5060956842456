/*
 * Turns the class list into script classes and ties native records to their script objects.
 * claimContext must succeed before registerClasses, because registration uses the owner runtime
 * and instances need the interned atoms. Each constructor carries its index into kClasses, by
 * which construct finds the definition; it makes the object first and attaches the record
 * afterwards. From then on the script object owns the record, and the class's finalizer deletes
 * it.
 */
#include "lvgl/ui/basic/classes.h"

#include <atomic>

#include "lvgl/ui/basic/component.h"

namespace kelv::ui {

#define KELV_UI_DEFINE(name) JSClassID name##ClassId;
KELV_UI_CLASSES(KELV_UI_DEFINE)

namespace {

using namespace detail;

struct Registration {
    const char* name;
    const Class& definition;
    JSClassID& id;
    JSClassFinalizer* finalizer;
    JSClassGCMark* marker;
};

template <JSClassID& id>
void finalize(JSRuntime*, JSValue object) {
    delete static_cast<Record*>(JS_GetOpaque(object, id));
}

template <JSClassID& id>
void mark(JSRuntime* runtime, JSValueConst object, JS_MarkFunc* marker) {
    // There is no record between newInstance and attach, and a collection may run in that time,
    // since reading constructor arguments can run script code.
    if (const auto* record = static_cast<const Record*>(JS_GetOpaque(object, id)))
        record->markValues(runtime, marker);
}

#define KELV_UI_REGISTER(name) {#name, name, name##ClassId, finalize<name##ClassId>, mark<name##ClassId>},
constexpr Registration kClasses[] = {KELV_UI_CLASSES(KELV_UI_REGISTER)};

std::atomic<JSRuntime*> owner;

void releaseContext(JSContext* ctx) {
    // An older context of the same runtime may end after a newer one took over; the atoms must
    // stay for the newer one.
    if (ctx != mainCtx) return;
    for (const JSAtom atom : {atoms.classId, atoms.classP, atoms.uid}) JS_FreeAtomRT(owner, atom);
    atoms = {};
    // Comes last: from here on another runtime can claim the UI and store its own atoms, which the
    // reset above would otherwise wipe out.
    owner = nullptr;
}

Value newInstance(View prototype, JSClassID classId) {
    JSContext* ctx = prototype.context();
    Value object(ctx, JS_NewObjectProtoClass(ctx, prototype.raw(), classId));
    if (!object.isException()) {
        JS_DefinePropertyValue(ctx, object.raw(), atoms.classId, JS_NewInt32(ctx, classId), JS_PROP_C_W_E);
    }
    return object;
}

JSValue construct(JSContext* ctx, JSValueConst newTarget, int argc, JSValueConst* argv, int index) {
    const auto& [name, definition, id, finalizer, marker] = kClasses[index];
    // Read from newTarget, so that an instance of a script subclass gets the subclass's prototype.
    Value prototype(ctx, JS_GetPropertyStr(ctx, newTarget, "prototype"));
    if (prototype.isException()) return prototype.release();
    Value object = newInstance(prototype, id);
    if (object.isException()) return object.release();
    if (definition.create) constructComponent(object, id, definition, Args(ctx, argc, argv));
    if (definition.newRecord) attach(object, id, definition.newRecord());
    return object.release();
}

void addMethods(View object, std::span<const Method> methods) {
    JS_SetPropertyFunctionList(object.context(), object.raw(), methods.data(), int(methods.size()));
}

void registerClass(View target, int index) {
    const auto& [name, definition, id, finalizer, marker] = kClasses[index];
    JSContext* ctx = target.context();
    JS_NewClassID(&id);
    isUiClass[ClassIndex(id)] = true;
    const JSClassDef classDefinition{name, finalizer, marker, nullptr, nullptr};
    // An id that is already set is kept by JS_NewClassID, so a second context reuses it. The class
    // is defined once for a runtime, while prototype and constructor are made anew for each
    // context.
    if (!JS_IsRegisteredClass(owner, id)) JS_NewClass(owner, id, &classDefinition);

    Value prototype = Value::object(ctx);
    addMethods(prototype, definition.methods);
    if (definition.create) addMethods(prototype, lvObjBaseFuncs);

    Value constructor(ctx, JS_NewCFunctionMagic(ctx, construct, name, definition.create ? 3 : 0,
                                                JS_CFUNC_constructor_magic, index));
    JS_SetConstructor(ctx, constructor.raw(), prototype.raw());
    JS_SetClassProto(ctx, id, prototype.release());
    addMethods(constructor, definition.statics);
    target.set(name, std::move(constructor));
}

}  // namespace

bool claimContext(JSContext* ctx) {
    JSRuntime* current = nullptr;
    // On failure `current` receives the present owner. If that is the same runtime, its atoms
    // remain valid and just the main context changes.
    if (owner.compare_exchange_strong(current, JS_GetRuntime(ctx))) {
        atoms = {JS_NewAtom(ctx, "ClassId"), JS_NewAtom(ctx, "ClassP"), JS_NewAtom(ctx, "uid")};
    } else if (current != JS_GetRuntime(ctx)) {
        return false;
    }
    mainCtx = ctx;
    script::atContextEnd(ctx, releaseContext);
    return true;
}

void registerClasses(View target) {
    for (int index = 0; index < std::ssize(kClasses); ++index) registerClass(target, index);
}

void attach(View object, JSClassID classId, std::unique_ptr<Record> record) {
    record->classId = classId;
    JS_SetOpaque(object.raw(), record.release());
}

Value newObject(JSClassID classId, std::unique_ptr<Record> record) {
    Value object = newInstance(Value(mainCtx, JS_GetClassProto(mainCtx, classId)), classId);
    if (!object.isException()) attach(object, classId, std::move(record));
    return object;
}

}  // namespace kelv::ui
