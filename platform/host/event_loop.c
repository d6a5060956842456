// QuickJS's std and os modules. Their event loop prints what a timer or handler throws and carries on; here
// that report goes to the host, whose own kelv_host_uncaught overrides the weak one, and ends the process.
#define js_std_dump_error kelv_host_uncaught
#pragma weak kelv_host_uncaught
#include <quickjs-libc.c>

static BOOL is_foreground(JSContext* ctx, JSValueConst handler) {
    if (!JS_IsObject(handler)) return FALSE;
    const JSValue background = JS_GetPropertyStr(ctx, handler, "background");
    const BOOL foreground = JS_ToBool(ctx, background) <= 0;
    JS_FreeValue(ctx, background);
    return foreground;
}

static BOOL has_foreground_work(JSContext* ctx) {
    JSThreadState* state = JS_GetRuntimeOpaque(JS_GetRuntime(ctx));
    struct list_head* link;
    list_for_each(link, &state->os_timers) {
        if (is_foreground(ctx, list_entry(link, JSOSTimer, link)->func)) return TRUE;
    }
    list_for_each(link, &state->os_rw_handlers) {
        const JSValue* handlers = list_entry(link, JSOSRWHandler, link)->rw_func;
        if (is_foreground(ctx, handlers[0]) || is_foreground(ctx, handlers[1])) return TRUE;
    }
    return !list_empty(&state->port_list) || os_pending_signals;
}

// js_std_loop, except that timers and handlers whose function has a true "background" do not keep a script
// alive once `finished`, its promise, has settled.
void kelv_host_loop(JSContext* ctx, JSValueConst finished) {
    do {
        int ran;
        while ((ran = JS_ExecutePendingJob(JS_GetRuntime(ctx), NULL)) > 0) continue;
        if (ran < 0) kelv_host_uncaught(ctx);
        js_std_promise_rejection_check(ctx);
        if (JS_PromiseState(ctx, finished) != JS_PROMISE_PENDING && !has_foreground_work(ctx)) return;
    } while (os_poll_func && os_poll_func(ctx) == 0);
}
