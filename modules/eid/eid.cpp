// eid.so: electronic identity cards, read through the eID library.

#include <kelv/owners.h>
#include <kelv/zwjson.h>

#include "modules/common/class_record.h"
#include "modules/common/fields.h"
#include "modules/eid/transports.h"

extern "C" {
KELV_EXPORT JSContext* curCtx = nullptr;
}

namespace {

using namespace kelv;
using glue::storeText;
using glue::textIn;
using script::Args;
using script::method;
using script::Text;
using script::Value;

using Json = Owned<zwJSON, zwJSON_Delete>;

int active(const Args& args) {
    eid_active_config config{};
    storeText(config.text1, args.text(0).data());
    storeText(config.text2, args.text(1).data());
    storeText(config.text3, args.text(2).data());
    storeText(config.text4, args.text(3).data());
    config.http = eid::http_request_callback;
    int status = 0;
    return kelv_m_eid_active(&config, &status);
}

eid_reader_config readerConfig(const Args& args) {
    eid_reader_config config{};
    int next = 0;
    storeText(config.text1, args.text(next++).data());
    for (int32_t& number : config.numbers) number = args.int32(next++);
    storeText(config.text2, args.text(next++).data());
    storeText(config.text3, args.text(next++).data());
    config.last_number = args.int32(next);
    return config;
}

// The engine drops the byte after broken UTF-8, which in a JSON text may be a quote or a backslash. So each
// of the card's texts goes through it alone first.
Text wellFormed(JSContext* ctx, std::string_view text) {
    return Value(ctx, script::toScript(ctx, text)).text();
}

// Null when the builder fails.
Json toJson(JSContext* ctx, const eid_card_info& card) {
    const std::pair<const char*, std::string_view> members[] = {
        {"name", textIn(card.name)},
        {"sex", textIn(card.sex)},
        {"nation", textIn(card.nation)},
        {"birthday", textIn(card.birthday)},
        {"address", textIn(card.address)},
        {"idCardNo", textIn(card.idCardNo)},
        {"grantDept", textIn(card.grantDept)},
        {"userLifeBegin", textIn(card.userLifeBegin)},
        {"userLifeEnd", textIn(card.userLifeEnd)},
    };
    Json object(zwJSON_CreateObject());
    if (!object) return nullptr;
    for (const auto& [key, bytes] : members) {
        const Text text = wellFormed(ctx, bytes);
        zwJSON* item = text ? zwJSON_CreateString(text.data()) : nullptr;
        if (!item) return nullptr;
        zwJSON_AddItemToObject(object.get(), key, item);
    }
    return object;
}

Value getInfo(const Args& args) {
    JSContext* ctx = args.context();
    eid_reader_config config = readerConfig(args);
    eid_io_callbacks transports = eid::cardTransports(args.int32(11));
    eid_card_info card{};
    if (kelv_m_eid_read_info(&config, &transports, &card) < 0) return {ctx, JS_UNDEFINED};

    const Json json = toJson(ctx, card);
    if (!json) return {ctx, JS_UNDEFINED};
    const Malloced<char> text(zwJSON_PrintUnformatted(json.get()));
    if (!text) std::printf("kelv_malloc(%d) failed\n", 680);
    return {ctx, script::toScript(ctx, text.get())};
}

constexpr JSCFunctionListEntry kMethods[] = {
    method<active>("active", 1),
    method<getInfo>("getInfo", 1),
    method<kelv_m_eid_version>("getVersion", 1),
};

}  // namespace

KELV_EXPORT js_class_record eidClass = glue::plainClass<eidClass>("eidClass", kMethods);

extern "C" KELV_EXPORT JSModuleDef* js_init_module(JSContext* ctx, const char* name) {
    curCtx = ctx;
    return glue::createModule<eidClass>(ctx, name);
}
