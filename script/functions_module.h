#pragma once

#include <kelv/export.h>

#include <iterator>

#include "script/method.h"

// Defines the entry of a module that exports each function of `table`, a range of method() entries.
#define KELV_FUNCTIONS_MODULE(table)                                                               \
    extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {         \
        JSModuleDef* module = JS_NewCModule(ctx, name, [](JSContext* context, JSModuleDef* self) { \
            return JS_SetModuleExportList(context, self, std::data(table), int(std::size(table))); \
        });                                                                                        \
        if (module) JS_AddModuleExportList(ctx, module, std::data(table), int(std::size(table)));  \
        return module;                                                                             \
    }
