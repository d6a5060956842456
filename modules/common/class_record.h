#pragma once

#include <kelv/export.h>

#include <span>

#include "script/method.h"

// Describes the one class of a device module, which exports it as a data object.
struct js_class_record {
    JSClassID id;
    uint32_t reserved;
    JSClassDef definition;
    JSCFunction* constructor;
    int constructorLength;
    int listSize;  // in the unit of the module's glue::ListSize
    const JSCFunctionListEntry* list;
};

namespace kelv::glue {

enum class ListSize { bytes = sizeof(JSCFunctionListEntry), entries = 1 };

int registerClass(JSContext* ctx, JSModuleDef* module, js_class_record& record, ListSize unit);

// Makes an object of the class that carries no native data.
template <js_class_record& Record>
JSValue construct(JSContext* ctx, JSValueConst, int, JSValueConst*) {
    return JS_NewObjectClass(ctx, static_cast<int>(Record.id));
}

// The record of a class whose state is all module-wide.
template <js_class_record& Record>
constexpr js_class_record plainClass(const char* name, std::span<const JSCFunctionListEntry> methods) {
    return {0,
            0,
            {name, nullptr, nullptr, nullptr, nullptr},
            construct<Record>,
            1,
            static_cast<int>(methods.size_bytes()),
            methods.data()};
}

template <js_class_record& Record, ListSize Unit>
int module_init(JSContext* ctx, JSModuleDef* module) {
    return registerClass(ctx, module, Record, Unit);
}

// The body of a module's js_init_module.
template <js_class_record& Record, ListSize Unit = ListSize::bytes>
JSModuleDef* createModule(JSContext* ctx, const char* name) {
    JSModuleDef* module = JS_NewCModule(ctx, name, module_init<Record, Unit>);
    if (module) JS_AddModuleExport(ctx, module, Record.definition.class_name);
    return module;
}

}  // namespace kelv::glue
