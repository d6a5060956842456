// The common library's heap, base64 (through mbedTLS) and file check.

#include <kelv/common.h>
#include <kelv/owners.h>
#include <mbedtls/base64.h>

#include "platform/sim/core/faults.h"

using kelv::sim::fails;

void* kelv_malloc(size_t size) { return fails(__func__) ? nullptr : std::malloc(size); }

void kelv_free(void* memory) { std::free(memory); }

char* kelv_base64_encode(const uint8_t* data, size_t length) {
    if (fails(__func__) || !data) return nullptr;
    // Each 3 bytes, or part of 3, become 4 characters, and one more byte holds the terminator: 4
    // bytes need (4 + 2) / 3 * 4 + 1 = 9.
    const size_t capacity = (length + 2) / 3 * 4 + 1;
    kelv::Malloced<uint8_t> text(static_cast<uint8_t*>(std::calloc(capacity, 1)));
    size_t written = 0;
    if (!text || mbedtls_base64_encode(text.get(), capacity, &written, data, length) != 0) return nullptr;
    // The caller owns the text from here and gives it back through kelv_free.
    return reinterpret_cast<char*>(text.release());
}

uint8_t* kelv_base64_decode(const char* text, size_t text_length, size_t* length) {
    if (fails(__func__) || !text || !length) return nullptr;
    // Three bytes for each 4 characters, and 3 to spare for a last short group: 10 characters get
    // 10 / 4 * 3 + 3 = 9.
    const size_t capacity = text_length / 4 * 3 + 3;
    kelv::Malloced<uint8_t> data(static_cast<uint8_t*>(std::malloc(capacity)));
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    if (!data || mbedtls_base64_decode(data.get(), capacity, length, bytes, text_length) != 0) return nullptr;
    return data.release();
}

int kelv_fileops_exist(const char* path) { return fails(__func__) || !path ? -1 : access(path, F_OK); }
