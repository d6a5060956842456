#pragma once

#include <variant>

#include "lvgl/ui/basic/classes.h"

namespace kelv::ui {

// One drawing descriptor: its own, or one of the draw event in progress.
class Draw final : public Record {
public:
    static constexpr JSClassID& kClassId = NativeDrawClassId;

    // Shared with the event, which nulls it when the listener returns.
    using PartLink = std::shared_ptr<lv_obj_draw_part_dsc_t*>;
    enum Piece { kWholePart, kPartsRectangle, kPartsLabel };

    template <class Descriptor>
    explicit Draw(const Descriptor& descriptor) : own_(descriptor) {}
    Draw(PartLink part, Piece piece) : part_(std::move(part)), piece_(piece) {}

    // Null unless it has a descriptor of that type now.
    template <class Descriptor>
    Descriptor* descriptor() {
        if constexpr (std::is_same_v<Descriptor, lv_draw_rect_dsc_t>) {
            if (const auto* part = partFor(kPartsRectangle)) return part->rect_dsc;
        } else if constexpr (std::is_same_v<Descriptor, lv_draw_label_dsc_t>) {
            if (const auto* part = partFor(kPartsLabel)) return part->label_dsc;
        }
        return std::get_if<Descriptor>(&own_);
    }

    lv_draw_ctx_t* drawContext() const { return partFor(kWholePart) ? (*part_)->draw_ctx : nullptr; }

private:
    lv_obj_draw_part_dsc_t* partFor(Piece piece) const { return part_ && piece == piece_ ? *part_ : nullptr; }

    std::variant<lv_img_header_t, lv_draw_img_dsc_t, lv_draw_rect_dsc_t, lv_draw_line_dsc_t,
                 lv_draw_arc_dsc_t, lv_draw_label_dsc_t>
        own_;
    PartLink part_;
    Piece piece_ = kWholePart;
};

}  // namespace kelv::ui
