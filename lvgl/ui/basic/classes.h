#pragma once

#include <lvgl.h>

#include <memory>
#include <span>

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
