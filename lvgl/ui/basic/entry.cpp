// ui.so: the class uiClass, whose init() puts the UI's classes on the global object and starts LVGL.

#include "lvgl/ui/basic/classes.h"
#include "lvgl/ui/basic/port.h"
#include "script/method.h"

namespace kelv::ui {

extern "C" {
KELV_EXPORT JSClassID uiClassId;
}

namespace {

constexpr char kName[] = "uiClass";

Value addObject(View parent, const char* name) {
    Value object = Value::object(parent.context());
    parent.set(name, object);
    return object;
}

// A context that cannot be claimed stops this before the global object is touched. The classes are
// registered before LVGL starts.
bool startUp(JSContext* ctx) {
    if (!claimContext(ctx)) return false;
    const Value root = addObject(Value(ctx, JS_GetGlobalObject(ctx)), "NativeObject");
    std::puts("NativeObject init successed!");
    registerClasses(addObject(addObject(root, "APP"), "NativeComponents"));
    return kelv_m_lvgl_init() == 0;
}

// The script gets true even when start-up fails; the failure shows only on standard output.
bool init(const Args& args) {
    if (!startUp(args.context())) std::puts("lvgl init failed!");
    return true;
}

bool exit() { return true; }

constexpr Method kMethods[] = {script::method<init>("init", 0), script::method<exit>("exit", 0)};

JSValue construct(JSContext* ctx, JSValueConst, int, JSValueConst*) {
    return JS_NewObjectClass(ctx, uiClassId);
}

// The class takes over the reference to prototype, and the module export that to constructor, so
// neither is freed here. JS_NewClassID leaves an id that is already set as it is.
int ui_init_module(JSContext* ctx, JSModuleDef* module) {
    const JSClassDef definition{kName, nullptr, nullptr, nullptr, nullptr};
    JS_NewClass(JS_GetRuntime(ctx), JS_NewClassID(&uiClassId), &definition);
    const JSValue prototype = JS_NewObject(ctx);
    JS_SetPropertyFunctionList(ctx, prototype, kMethods, std::size(kMethods));
    JS_SetClassProto(ctx, uiClassId, prototype);
    const JSValue constructor = JS_NewCFunction2(ctx, construct, kName, 0, JS_CFUNC_constructor, 0);
    JS_SetConstructor(ctx, constructor, prototype);
    return JS_SetModuleExport(ctx, module, kName, constructor);
}

}  // namespace

// The engine looks this symbol up by name when it loads the library. The export has to be declared
// here; ui_init_module gives it its value later, when the engine runs it.
extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    JSModuleDef* module = JS_NewCModule(ctx, name, ui_init_module);
    if (module) JS_AddModuleExport(ctx, module, kName);
    return module;
}

}  // namespace kelv::ui
