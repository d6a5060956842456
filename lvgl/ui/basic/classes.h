#pragma once

#include <lvgl.h>

#include <memory>
#include <span>
#include <utility>

#include "lvgl/ui/basic/runtime.h"

// Every script class, in the order of registration.
// clang-format off
#define KELV_UI_CLASSES(X) \
    X(NativeAnim) X(NativeArea) X(NativeArc) X(NativeBar) X(NativeBasicComponent) \
    X(NativeBtnmatrix) X(NativeButton) X(NativeCalendar) X(NativeCanvas) X(NativeChart) \
    X(NativeCheckbox) X(NativeColor) X(NativeColorwheel) X(NativeDisp) X(NativeDraw) \
    X(NativeDropdown) X(NativeEnum) X(NativeEvent) X(NativeFont) X(NativeGroup) \
    X(NativeImage) X(NativeImgbtn) X(NativeIndev) X(NativeKeyboard) X(NativeLabel) \
    X(NativeLed) X(NativeLine) X(NativeList) X(NativeMath) X(NativeMem) \
    X(NativeMenu) X(NativeMeter) X(NativeMsgbox) X(NativeRoller) X(NativeSlider) \
    X(NativeSpan) X(NativeSpinbox) X(NativeSpinner) X(NativeStyle) X(NativeSwitch) \
    X(NativeTable) X(NativeTabview) X(NativeTextarea) X(NativeTheme) X(NativeTileview) \
    X(NativeTimer) X(NativeWin)
// clang-format on

namespace kelv::ui {

using script::Args;
using script::Value;
using script::View;

using Method = JSCFunctionListEntry;

class Record;

struct Class {
    std::span<const Method> methods = {};
    std::span<const Method> statics = {};
    // Component classes only, which also get the base methods.
    lv_obj_t* (*create)(lv_obj_t* parent) = nullptr;
    int componentType = -1;
    // For a plain class whose objects get their record from the constructor.
    std::unique_ptr<Record> (*newRecord)() = nullptr;
};

constexpr Class widget(int componentType, lv_obj_t* (*create)(lv_obj_t*),
                       std::span<const Method> methods = {}) {
    return {methods, {}, create, componentType};
}

#define KELV_UI_DECLARE(name) \
    extern const Class name;  \
    extern "C" KELV_EXPORT JSClassID name##ClassId;
KELV_UI_CLASSES(KELV_UI_DECLARE)
#undef KELV_UI_DECLARE

extern const std::span<const Method> lvObjBaseFuncs;

// The native half of a script object, which owns it. A derived type names its class in `kClassId`.
class Record {
public:
    Record() = default;
    Record(const Record&) = delete;
    virtual ~Record() = default;

    // Methods refuse a record that is not. LVGL's shutdown frees all that older records point at in there.
    bool isCurrent() const { return generation_ == runtime.generation; }

    // Shows the collector the values that the record holds through its script object, rather than as
    // globals, so that values which refer back to the object do not keep it alive.
    virtual void markValues(JSRuntime*, JS_MarkFunc*) const {}

    JSClassID classId = 0;
    bool isComponent = false;

protected:
    void setCurrent(bool current) { generation_ = runtime.generation - !current; }

private:
    unsigned generation_ = runtime.generation;
};

// A value that a record holds for its script object, which shows it to the collector (Record::markValues): a
// value that refers back to the object keeps neither alive once the script holds neither. Where LVGL may call
// back with it whether or not the script still holds the object, as while it runs an animation, it is pinned:
// also kept as a global.
class Slot {
public:
    Slot() = default;
    Slot(const Slot&) = delete;
    ~Slot() {
        pin_.reset();
        if (runtime_) JS_FreeValueRT(runtime_, value_);
    }

    explicit operator bool() const { return runtime_ != nullptr; }
    const script::Kept& pinned() const { return pin_; }
    Value get() const { return Value(View(mainCtx, value_)); }

    void set(View value, bool pinned) {
        // The old value goes last: its finalizers may come back to the record.
        const Slot old(std::exchange(runtime_, JS_GetRuntime(value.context())),
                       std::exchange(value_, Value(value).release()), std::move(pin_));
        pin(pinned);
    }

    void pin(bool pinned) {
        pin_ = pinned && runtime_ ? script::Kept(View(mainCtx, value_)) : script::Kept();
    }

    void mark(JSRuntime* engine, JS_MarkFunc* marker) const { JS_MarkValue(engine, value_, marker); }

private:
    Slot(JSRuntime* engine, JSValue value, script::Kept pin)
        : runtime_(engine), value_(value), pin_(std::move(pin)) {}

    JSRuntime* runtime_ = nullptr;
    JSValue value_ = JS_UNDEFINED;
    script::Kept pin_;
};

// Makes `ctx` the UI's context. False while another runtime, which may be on another thread, has the UI.
bool claimContext(JSContext* ctx);

// Defines every class's constructor on `target`.
void registerClasses(View target);

// The property names that every construction or call needs, interned while a context has the UI.
struct Atoms {
    JSAtom classId, classP, uid;
};

inline constinit Atoms atoms{};

namespace detail {

using ClassIndex = uint16_t;  // as the engine stores a class id

inline constinit bool isUiClass[1 << 16] = {};

}  // namespace detail

// The record behind a value's "ClassId", or null. Reading that property can run script code.
inline Record* anyRecordOf(View value) {
    if (!value.isObject()) return nullptr;
    const JSClassID id = value.property(atoms.classId).int32();
    return detail::isUiClass[detail::ClassIndex(id)] ? static_cast<Record*>(JS_GetOpaque(value.raw(), id))
                                                     : nullptr;
}

template <class T>
T* recordOf(View value) {
    Record* record = anyRecordOf(value);
    return record && record->classId == T::kClassId && record->isCurrent() ? static_cast<T*>(record)
                                                                           : nullptr;
}

// `object` must be of that class, and have no record yet.
void attach(View object, JSClassID classId, std::unique_ptr<Record> record);

Value newObject(JSClassID classId, std::unique_ptr<Record> record);

template <class T, class... Arguments>
Value newObject(Arguments&&... arguments) {
    return newObject(T::kClassId, std::make_unique<T>(std::forward<Arguments>(arguments)...));
}

// What "ClassP" and "class_p" hold.
inline int64_t classNumber(const lv_obj_class_t* lvglClass) { return reinterpret_cast<uintptr_t>(lvglClass); }

}  // namespace kelv::ui
