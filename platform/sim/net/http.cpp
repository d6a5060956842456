// The HTTP request, through libcurl: a POST to the URL in the request's text, whose option is the time
// allowed in milliseconds.

#include <curl/curl.h>
#include <kelv/net.h>
#include <kelv/owners.h>

#include "platform/sim/core/faults.h"

int kelv_channel_http_request(eid_http_request* request, const char* body, int length,
                              kelv_http_response* response, kelv_http_callbacks* callbacks) {
    if (kelv::sim::fails(__func__) || !callbacks->callback()) return -1;
    const kelv::Owned<CURL, curl_easy_cleanup> transfer(curl_easy_init());
    size_t size = 0;
    kelv::File answer(open_memstream(&response->body, &size));
    if (!transfer || !answer) return -1;

    CURL* curl = transfer.get();
    curl_easy_setopt(curl, CURLOPT_URL, request->text);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long{request->option});
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body ? body : "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, body ? long{length} : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, answer.get());
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

    answer.reset();
    response->length = static_cast<int32_t>(size);
    return status / 100 == 2 ? 0 : -1;
}
