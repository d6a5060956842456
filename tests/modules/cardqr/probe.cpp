// Lets a script do what native code can: use cardqr.so's exports, and call its hardware table as the NFC
// library does. Works once the library has been given the table.

#include <dlfcn.h>
#include <kelv/owners.h>
#include <sys/time.h>

#include <csignal>

#include "modules/common/class_record.h"
#include "platform/sim/nfc/nfc.h"

namespace {

using namespace kelv;
using script::Args;
using script::method;

NfcHardwareOps* table() { return sim::lastNfcHardware(); }

void* exported(const char* name) {
    Dl_info module{};
    dladdr(table(), &module);
    return dlsym(Owned<void, dlclose>(dlopen(module.dli_fname, RTLD_NOW | RTLD_NOLOAD)).get(), name);
}

void deinit() { reinterpret_cast<void (*)()>(exported("nfc_deinit"))(); }

script::Value config(const Args& args) {
    const auto* bytes = static_cast<const uint8_t*>(exported("nfc_config"));
    return {args.context(), JS_NewArrayBufferCopy(args.context(), bytes, sizeof(kelv_nfc_config))};
}

template <auto Callback>
int accessRegister(const Args& args) {
    const auto bytes = args[0].bytes();
    return (table()->*Callback)(table(), bytes.data(), bytes.size());
}

// Under a signal every millisecond.
void interruptedDelay(const Args& args) {
    std::signal(SIGALRM, [](int) {});
    const itimerval often{{0, 1000}, {0, 1000}};
    const itimerval never{};
    setitimer(ITIMER_REAL, &often, nullptr);
    table()->delay_ms(args.int32(0));
    setitimer(ITIMER_REAL, &never, nullptr);
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<deinit>("deinit", 0),
    method<config>("config", 0),
    method<accessRegister<&NfcHardwareOps::register_read>>("readRegister", 1),
    method<accessRegister<&NfcHardwareOps::register_write>>("writeRegister", 1),
    method<interruptedDelay>("interruptedDelay", 1),
};

}  // namespace

js_class_record probeClass = glue::plainClass<probeClass>("probeClass", kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    return glue::createModule<probeClass>(ctx, name);
}
