#pragma once

#include <string>
#include <string_view>

namespace kelv::face {

// Writes JSON without white space, and puts the commas in. What it writes parses, whatever bytes the texts
// hold.
class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    JsonWriter& key(std::string_view name);

    JsonWriter& text(std::string_view value);  // bytes that are not UTF-8 become U+FFFD
    JsonWriter& integer(int value) { return literal(std::to_string(value)); }
    JsonWriter& decimal(float value);  // with six places; it must be finite
    JsonWriter& boolean(bool value) { return literal(value ? "true" : "false"); }

    std::string take() { return std::move(json_); }

private:
    JsonWriter& literal(std::string_view value);
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);

    std::string json_;
    bool afterValue_ = false;
};

}  // namespace kelv::face
