#include "lvgl/ui/shared/child_registry.h"

namespace kelv::ui {
namespace {

using Span = Widget<NativeSpanClassId>;

Value deleteSpan(lv_obj_t* group, View child) {
    return withChild<lv_span_t>(group, child, [group](lv_span_t* span) {
        forgetSpan(group, span);
        lv_spangroup_del_span(group, span);
    });
}

Value setText(lv_obj_t* group, View child, const char* text) {
    return withChild<lv_span_t>(group, child, [text](lv_span_t* span) { lv_span_set_text(span, text); });
}

Value getSpan(lv_obj_t* group, int32_t id) {
    return wrapIndexedChild(group, lv_spangroup_get_child(group, id));
}

constexpr Method kMethods[] = {
    noAction("lvSpanTest", 0),
    Span::method<indexed<lv_spangroup_new_span>, kCreates>("lvSpangroupNewSpan", 0),
    Span::method<deleteSpan, kChanges>("lvSpangroupDelSpan", 1),
    Span::method<setText, kChanges>("lvSpanSetText", 2),
    // LVGL's own copy lives exactly as long as a static text would have to.
    Span::method<setText, kChanges>("lvSpanSetTextStatic", 2),
    Span::method<lv_spangroup_set_align>("lvSpangroupSetAlign", 1),
    Span::method<lv_spangroup_set_overflow>("lvSpangroupSetOverflow", 1),
    Span::method<lv_spangroup_set_indent>("lvSpangroupSetIndent", 1),
    Span::method<lv_spangroup_set_mode>("lvSpangroupSetMode", 1),
    Span::method<lv_spangroup_set_lines>("lvSpangroupSetLines", 1),
    Span::method<getSpan>("lvSpangroupGetChild", 1),
    Span::method<lv_spangroup_get_child_cnt>("lvSpangroupGetChildCnt", 0),
    Span::method<lv_spangroup_get_align>("lvSpangroupGetAlign", 0),
    Span::method<lv_spangroup_get_overflow>("lvSpangroupGetOverflow", 0),
    Span::method<lv_spangroup_get_indent>("lvSpangroupGetIndent", 0),
    Span::method<lv_spangroup_get_mode>("lvSpangroupGetMode", 0),
    Span::method<lv_spangroup_get_lines>("lvSpangroupGetLines", 0),
    Span::method<lv_spangroup_get_max_line_h>("lvSpangroupGetMaxLineH", 0),
    Span::method<lv_spangroup_get_expand_width>("lvSpangroupGetExpandWidth", 1),
    Span::method<lv_spangroup_get_expand_height>("lvSpangroupGetExpandHeight", 1),
    Span::method<lv_spangroup_refr_mode>("lvSpangroupRefrMode", 0),
};

}  // namespace

constinit const Class NativeSpan = widget(26, lv_spangroup_create, kMethods);

}  // namespace kelv::ui
