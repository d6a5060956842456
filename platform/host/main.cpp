// kelv-host: runs a script with the modules, on the simulated device.

#include <dlfcn.h>
#include <kelv/export.h>
#include <kelv/owners.h>
#include <quickjs-libc.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "script/value.h"

extern "C" void kelv_host_loop(JSContext* ctx, JSValueConst finished);

namespace {

namespace fs = std::filesystem;
using kelv::script::Text;
using kelv::script::Value;
using kelv::script::View;

constexpr char kHelp[] = R"(usage: kelv-host [--root DIR] SCRIPT [ARGS]

Runs SCRIPT, an ES module, in QuickJS until it has nothing left to wait for. The script can import "std" and
"os", the Kelv modules by their bare names ("ui.so"), and the simulated device's controls ("platform.so").
It finds ARGS in scriptArgs.

  --root DIR  keep the simulated device's files (dev/, app/, etc/) in DIR; the default is $KELV_ROOT, or else
              a temporary folder
  --help      print this text

The exit status is 1 after an uncaught exception, a rejection that nobody handles or a failed import.
)";

void printError(const char* heading, View error) {
    std::fflush(stdout);
    const Text message = error.text();
    std::fprintf(stderr, "%s%s\n", heading, message ? message.data() : "(an exception without a text)");
    if (const Value stack = error["stack"]; stack.isString()) std::fputs(stack.text().data(), stderr);
}

[[noreturn]] void die(View error) {
    printError("kelv-host: uncaught ", error);
    std::exit(EXIT_FAILURE);
}

// QuickJS's own loader would not say why a library failed to load.
JSModuleDef* loadNativeModule(JSContext* ctx, const char* name) {
    static const fs::path folder =
        fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib/kelv";
    const fs::path path = fs::path(name).has_parent_path() ? name : folder / name;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = library ? dlsym(library, "js_init_module") : nullptr;
    const char* reason = entry ? "its js_init_module failed" : dlerror();
    if (entry) {
        if (auto* module = reinterpret_cast<JSModuleDef* (*)(JSContext*, const char*)>(entry)(ctx, name))
            return module;
    }
    JS_ThrowReferenceError(ctx, "could not load module '%s': %s", name, reason);
    return nullptr;
}

JSModuleDef* loadModule(JSContext* ctx, const char* name, void* opaque, JSValueConst attributes) {
    if (std::string_view(name).ends_with(".so")) return loadNativeModule(ctx, name);
    return js_module_loader(ctx, name, opaque, attributes);
}

// Also makes the context of each os.Worker.
JSContext* newContext(JSRuntime* runtime) {
    JS_SetModuleLoaderFunc2(runtime, nullptr, loadModule, js_module_check_attributes, nullptr);
    JS_SetHostPromiseRejectionTracker(runtime, js_std_promise_rejection_tracker, nullptr);
    JSContext* ctx = JS_NewContext(runtime);
    if (ctx) {
        js_init_module_std(ctx, "std");
        js_init_module_os(ctx, "os");
    }
    return ctx;
}

Value checked(JSContext* ctx, JSValue result) {
    if (JS_IsException(result)) die(Value(ctx, JS_GetException(ctx)));
    return {ctx, result};
}

Value compile(JSContext* ctx, const char* path) {
    size_t size = 0;
    uint8_t* source = js_load_file(ctx, &size, path);
    if (!source) {
        std::fprintf(stderr, "kelv-host: cannot read %s: %s\n", path, std::strerror(errno));
        std::exit(EXIT_FAILURE);
    }
    const JSValue module = JS_Eval(ctx, reinterpret_cast<char*>(source), size, path,
                                   JS_EVAL_TYPE_MODULE | JS_EVAL_FLAG_COMPILE_ONLY);
    js_free(ctx, source);
    return checked(ctx, module);
}

void dieWhenRejected(View promise) {
    JSContext* ctx = promise.context();
    if (JS_PromiseState(ctx, promise.raw()) == JS_PROMISE_REJECTED)
        die(Value(ctx, JS_PromiseResult(ctx, promise.raw())));
    const auto onRejected = [](JSContext* context, JSValueConst, int, JSValueConst* reason) -> JSValue {
        die(View(context, *reason));
    };
    const Value handler(ctx, JS_NewCFunction(ctx, onRejected, "", 1));
    JSValue arguments[] = {handler.raw()};
    checked(ctx, JS_Call(ctx, promise["catch"].raw(), promise.raw(), 1, arguments));
}

bool runScript(JSContext* ctx, const char* path) {
    Value module = compile(ctx, path);
    js_module_set_import_meta(ctx, module.raw(), true, true);
    const Value finished = checked(ctx, JS_EvalFunction(ctx, module.release()));
    dieWhenRejected(finished);
    kelv_host_loop(ctx, finished.raw());

    if (JS_PromiseState(ctx, finished.raw()) == JS_PROMISE_FULFILLED) return true;
    std::fprintf(stderr, "kelv-host: %s awaits something that can no longer happen\n", path);
    return false;
}

int run(int argc, char** argv) {
    const kelv::Owned<JSRuntime, JS_FreeRuntime> runtime(JS_NewRuntime());
    js_std_set_worker_new_context_func(newContext);
    js_std_init_handlers(runtime.get());
    const kelv::Owned<JSContext, JS_FreeContext> ctx(newContext(runtime.get()));
    const kelv::Owned<JSRuntime, js_std_free_handlers> handlers(runtime.get());
    js_std_add_helpers(ctx.get(), argc, argv);
    return runScript(ctx.get(), argv[0]) ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

// With this a module reports what a script's callback threw, and goes on.
extern "C" KELV_EXPORT void js_std_dump_error(JSContext* ctx) {
    printError("", Value(ctx, JS_GetException(ctx)));
}

extern "C" void kelv_host_uncaught(JSContext* ctx) { die(Value(ctx, JS_GetException(ctx))); }

int main(int argc, char** argv) {
    int script = 1;
    if (argc > 2 && std::string_view(argv[1]) == "--root") {
        setenv("KELV_ROOT", argv[2], 1);
        script = 3;
    }
    if (script >= argc || argv[script][0] == '-') {
        const bool asked = script < argc && std::string_view(argv[script]) == "--help";
        std::fputs(kHelp, asked ? stdout : stderr);
        return asked ? EXIT_SUCCESS : 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGPIPE, SIG_IGN);
    return run(argc - script, argv + script);
}
