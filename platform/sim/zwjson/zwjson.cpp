// The JSON builder, through cJSON.

#include <cJSON.h>
#include <kelv/zwjson.h>

#include "platform/sim/core/faults.h"

struct zwJSON : cJSON {};

using kelv::sim::fails;

zwJSON* zwJSON_CreateObject() {
    return fails(__func__) ? nullptr : static_cast<zwJSON*>(cJSON_CreateObject());
}

zwJSON* zwJSON_CreateNumber(double number) {
    return fails(__func__) ? nullptr : static_cast<zwJSON*>(cJSON_CreateNumber(number));
}

zwJSON* zwJSON_CreateString(const char* text) {
    return fails(__func__) ? nullptr : static_cast<zwJSON*>(cJSON_CreateString(text));
}

void zwJSON_AddItemToObject(zwJSON* object, const char* key, zwJSON* item) {
    if (!cJSON_AddItemToObject(object, key, item)) cJSON_Delete(item);
}

char* zwJSON_PrintUnformatted(const zwJSON* object) {
    return fails(__func__) ? nullptr : cJSON_PrintUnformatted(object);
}

void zwJSON_Delete(zwJSON* object) { cJSON_Delete(object); }
