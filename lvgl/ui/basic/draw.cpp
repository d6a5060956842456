/*
 * Gives scripts LVGL's drawing descriptors and lets them draw an image or a rectangle during a
 * draw event. A descriptor starts from LVGL's own initialiser inside a Draw record, takes numbers
 * from a script object through the option tables, and is then read by the draw functions. These
 * also need a Draw that stands for the event's whole part, since it alone yields a draw context;
 * once the listener has returned, they draw nothing.
 */
#include "lvgl/ui/basic/draw.h"

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {
namespace {

template <class Descriptor>
struct Option {
    const char* key;
    // The lambda in OPTION captures nothing, so it converts to this pointer, which also settles
    // its auto& as Descriptor.
    void (*store)(Descriptor&, int32_t);
};

// Colours come as 0xRRGGBB. Other values are cast without a range check and keep their low bits:
// 256 becomes 0 in the 8-bit opa.
template <class Member>
Member narrowed(int32_t value) {
    if constexpr (std::is_same_v<Member, lv_color_t>) {
        return lv_color_hex(value);
    } else {
        return static_cast<Member>(value);
    }
}

// A macro, since there is no pointer to a bit field.
#define OPTION(member)                                                                             \
    {                                                                                              \
#member, [](auto& to, int32_t value) { to.member = narrowed<decltype(to.member)>(value); } \
    }

constexpr Option<lv_draw_rect_dsc_t> kRectOptions[] = {
    OPTION(radius),       OPTION(blend_mode),   OPTION(border_color),  OPTION(border_width),
    OPTION(border_opa),   OPTION(border_post),  OPTION(border_side),   OPTION(bg_color),
    OPTION(bg_opa),       OPTION(shadow_opa),   OPTION(shadow_color),  OPTION(shadow_width),
    OPTION(shadow_ofs_x), OPTION(shadow_ofs_y), OPTION(shadow_spread),
};
constexpr Option<lv_draw_line_dsc_t> kLineOptions[] = {
    OPTION(color),      OPTION(width), OPTION(round_start), OPTION(round_end), OPTION(raw_end),
    OPTION(blend_mode), OPTION(opa),   OPTION(dash_width),  OPTION(dash_gap),
};
constexpr Option<lv_draw_arc_dsc_t> kArcOptions[] = {
    OPTION(color),      OPTION(width), OPTION(start_angle), OPTION(end_angle),
    OPTION(blend_mode), OPTION(opa),   OPTION(rounded),
};
constexpr Option<lv_draw_label_dsc_t> kLabelOptions[] = {
    OPTION(sel_start),    OPTION(sel_end),    OPTION(opa),          OPTION(color), OPTION(sel_color),
    OPTION(sel_bg_color), OPTION(line_space), OPTION(letter_space), OPTION(ofs_x), OPTION(ofs_y),
};

template <class Descriptor, size_t count>
void applyOptions(const Option<Descriptor> (&options)[count], Draw& draw, View values) {
    Descriptor* descriptor = draw.descriptor<Descriptor>();
    // Null when the Draw holds another type or its event is over; then nothing is stored.
    if (!descriptor) return;
    for (const auto& [key, store] : options) {
        // An absent or non-numeric key leaves its field alone, so successive calls add up: a width
        // of 4, then an opa of 128, sets both.
        if (const Value value = values[key]; value.isNumber()) store(*descriptor, value.int32());
    }
}

// Despite the name, this restores no defaults. Taking the table as a template argument gives each
// descriptor type a function of its own to bind.
template <const auto& options>
void reset(Draw& draw, Object values) {
    applyOptions(options, draw, values);
}

// The Draw gets a copy of the descriptor, tied to no event, so a script can keep it for later
// ones.
template <class Descriptor, void (*initialise)(Descriptor*)>
Value newDescriptor() {
    Descriptor descriptor;
    initialise(&descriptor);
    return newObject<Draw>(descriptor);
}

std::optional<Value> lvImgDecoderGetInfo(const char* source) {
    lv_img_header_t header{};
    if (!isImageSource(source) || lv_img_decoder_get_info(source, &header) != LV_RES_OK) return std::nullopt;
    Value info = newFields({{"h", int(header.h)},
                            {"w", int(header.w)},
                            {"reserved", int(header.reserved)},
                            {"always_zero", int(header.always_zero)},
                            {"cf", int(header.cf)}});
    info.set("header", newObject<Draw>(header));
    return info;
}

void lvDrawImg(Draw& event, Draw& image, const Area& where, const char* source) {
    const auto* descriptor = image.descriptor<lv_draw_img_dsc_t>();
    if (event.drawContext() && descriptor && isImageSource(source)) {
        lv_draw_img(event.drawContext(), descriptor, &where.area, source);
    }
}

void lvDrawRect(Draw& event, Draw& rectangle, const Area& where) {
    const auto* descriptor = rectangle.descriptor<lv_draw_rect_dsc_t>();
    // Given the event's own rect_dsc, this draws with the descriptor that LVGL holds for the part,
    // changes made through lvDrawRectReset included.
    if (event.drawContext() && descriptor) lv_draw_rect(event.drawContext(), descriptor, &where.area);
}

constexpr Method kStatics[] = {
    function<lvImgDecoderGetInfo>("lvImgDecoderGetInfo", 1),
    function<newDescriptor<lv_draw_img_dsc_t, lv_draw_img_dsc_init>>("lvDrawImgDscInit", 0),
    function<lvDrawImg>("lvDrawImg", 4),
    function<newDescriptor<lv_draw_rect_dsc_t, lv_draw_rect_dsc_init>>("lvDrawRectDscInit", 0),
    function<lvDrawRect>("lvDrawRect", 3),
    function<reset<kRectOptions>>("lvDrawRectReset", 1),
    function<newDescriptor<lv_draw_line_dsc_t, lv_draw_line_dsc_init>>("lvDrawLineDscInit", 1),
    function<reset<kLineOptions>>("lvDrawLineReset", 1),
    function<newDescriptor<lv_draw_arc_dsc_t, lv_draw_arc_dsc_init>>("lvDrawArcDscInit", 1),
    function<reset<kArcOptions>>("lvDrawArcReset", 1),
    function<newDescriptor<lv_draw_label_dsc_t, lv_draw_label_dsc_init>>("lvDrawLabelDscInit", 1),
    function<reset<kLabelOptions>>("lvDrawLabelReset", 1),
};

}  // namespace

constinit const Class NativeDraw{.statics = kStatics};

}  // namespace kelv::ui
