#pragma once

#include "lvgl/ui/basic/binding.h"

namespace kelv::ui {

// The texts of a button matrix or a keyboard, as a script gave them and as LVGL reads them.
class ButtonMap {
public:
    // None if readTexts refuses them, or they are too many.
    static std::optional<ButtonMap> read(View array);

    ButtonMap(ButtonMap&&) = default;

    const std::vector<std::string>& texts() const { return texts_; }
    // Closed, whether or not the script's last text was empty.
    const char** forLvgl() { return pointers_.data(); }

private:
    explicit ButtonMap(std::vector<std::string> texts);

    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

using ButtonControls = std::vector<lv_btnmatrix_ctrl_t>;

// Filled up with zeros, so that they are enough for any map.
std::optional<ButtonControls> readControls(View array);

}  // namespace kelv::ui
