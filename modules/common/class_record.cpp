#include "modules/common/class_record.h"

namespace kelv::glue {

int registerClass(JSContext* ctx, JSModuleDef* module, js_class_record& record, ListSize unit) {
    JS_NewClassID(&record.id);
    JS_NewClass(JS_GetRuntime(ctx), record.id, &record.definition);

    script::Value prototype = script::Value::object(ctx);
    JS_SetPropertyFunctionList(ctx, prototype.raw(), record.list, record.listSize / static_cast<int>(unit));
    JS_SetClassProto(ctx, record.id, prototype.release());

    const char* name = record.definition.class_name;
    JS_SetModuleExport(
        ctx, module, name,
        JS_NewCFunction2(ctx, record.constructor, name, record.constructorLength, JS_CFUNC_constructor, 0));
    return 0;
}

}  // namespace kelv::glue
