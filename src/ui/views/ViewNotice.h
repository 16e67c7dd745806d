#pragma once

#include <string>

#include "base/ui/views/View.h"

namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// A window content of one HTML text and one emphasized button below it, as wide as the window
// body; the window takes the button's width by its bottom edge. What the button does is the
// subclass's.
class ViewNotice : public base::ui::views::View {
public:
    static constexpr double kButtonHeight = 40;
    static constexpr double kButtonGap = 10;

    struct Texts {
        const char* html;    // path of the HTML text
        const char* button;  // path of the button's label
        double points;       // design points of the text
    };

    ViewNotice(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings,
               const Texts& texts);
    ~ViewNotice() override;

    [[nodiscard]] platform::display::TextField* infoText() const { return _infoText; }
    [[nodiscard]] buttons::ButtonLabel* button() const { return _button; }

protected:
    virtual void _buttonHandler() = 0;

private:
    platform::display::TextField* _infoText = nullptr;
    buttons::ButtonLabel* _button = nullptr;
};

// The content of the incompatible-device window: the minimum resolution, and a button that ends
// the application with 1.
class ViewIncompatibleDevice : public ViewNotice {
public:
    static constexpr int kExitCode = 1;
    ViewIncompatibleDevice(base::ui::views::Views& manager, const std::string& id,
                           base::ui::views::ViewSettingsPtr settings);

protected:
    void _buttonHandler() override;
};

// The content of the one-time network notice: what the application needs of the network, and a
// button that closes its window.
class ViewNetworkInitInfo : public ViewNotice {
public:
    ViewNetworkInitInfo(base::ui::views::Views& manager, const std::string& id,
                        base::ui::views::ViewSettingsPtr settings);

protected:
    void _buttonHandler() override;
};

}  // namespace ui::views
