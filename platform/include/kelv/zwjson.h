#pragma once

// libkelv-m-zwjson: the device's JSON builder. Each call that makes something returns null on failure.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zwJSON zwJSON;

zwJSON* zwJSON_CreateObject(void);
zwJSON* zwJSON_CreateNumber(double number);
zwJSON* zwJSON_CreateString(const char* text);  // copies the text
// Appends the item, also under a key that the object already has, and takes it over.
void zwJSON_AddItemToObject(zwJSON* object, const char* key, zwJSON* item);
// Compact text with the members in the order added, for the caller to free().
char* zwJSON_PrintUnformatted(const zwJSON* object);
void zwJSON_Delete(zwJSON* object);

#ifdef __cplusplus
}
#endif
