#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

// Texts in the fixed-size fields of a C library's records.
namespace kelv::glue {

// Up to the terminator, or the whole field when the library left none.
template <size_t Size>
std::string_view textIn(const char (&field)[Size]) {
    return {field, strnlen(field, Size)};
}

// Cuts the text to fit with its terminator. Null counts as empty.
template <size_t Size>
void storeText(char (&field)[Size], const char* text) {
    *std::copy_n(text, text ? strnlen(text, Size - 1) : 0, field) = '\0';
}

}  // namespace kelv::glue
