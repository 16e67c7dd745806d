#pragma once

#include <string>

#include "base/ui/views/View.h"
#include "ui/views/FormStyle.h"
#include "platform/display/TextField.h"

namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// The notice of the home screen's join button when no invitation is at hand: how to join as a
// guest, and a button that closes the window.
class ViewActivityLoginInfo : public base::ui::views::View {
public:
    using Style = FormStyle;
    static constexpr Style kStyle{};

    ViewActivityLoginInfo(base::ui::views::Views& manager, const std::string& id,
                          base::ui::views::ViewSettingsPtr settings);
    ~ViewActivityLoginInfo() override;

    [[nodiscard]] platform::display::TextField* infoText() const { return _infoText; }
    [[nodiscard]] buttons::ButtonLabel* closeButton() const { return _closeButton; }

private:
    platform::display::TextField* _infoText = nullptr;
    buttons::ButtonLabel* _closeButton = nullptr;
};

}  // namespace ui::views
