/*
 * Holds the parts of the binding layer that need no templates: reading arrays of texts, building
 * plain result objects, and keeping a call to be run later.
 */
#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {

std::optional<std::vector<std::string>> readTexts(View array) {
    size_t total = 0;
    bool complete = true;
    auto texts = readArray(array, [&](View element) {
        const script::Text text = element.text();
        complete = complete && text && (total += text.size()) <= kMaxTextSize;
        return std::string(complete ? text.data() : "");
    });
    return complete ? std::move(texts) : std::nullopt;
}

Value newFields(std::initializer_list<std::pair<const char*, int32_t>> fields) {
    Value object = Value::object(mainCtx);
    for (const auto& [key, value] : fields) object.set(key, value);
    return object;
}

void detail::Call::postpone() const {
    const auto kept = std::make_shared<std::vector<script::Kept>>();
    // Index -1 is `this`, so it lands in front: a call with two arguments keeps three values, and
    // is repeated with argc 2.
    for (int index = -1; index < args.count(); ++index) kept->emplace_back((*this)[index]);

    ui::postpone([kept, function = entry] {
        JSContext* ctx = kept->front().context();
        if (!ctx) return;
        std::vector<JSValueConst> values;
        for (const script::Kept& value : *kept) values.push_back(value.get().raw());
        // Goes through the entry again, not the target, so that arguments are converted and
        // checked anew: an object deleted meanwhile is refused.
        const Value result(ctx, function(ctx, values[0], int(values.size()) - 1, values.data() + 1));
        if (result.isException()) script::discardException(ctx);
    });
}

}  // namespace kelv::ui
