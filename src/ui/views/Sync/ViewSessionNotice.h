#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ui/UISprite.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/views/View.h"
#include "platform/value/Value.h"

namespace base::ui::views {
class ViewExtended;
}
namespace base::ui::windows {
class Window;
}
namespace platform::display {
class TextField;
}
namespace ui::buttons {
class ButtonLabel;
}
namespace ui::windows {
class WindowSettings;
}

namespace ui::views::Sync {

// A modal window of the session screen: one text above a column of full-width buttons, each of
// which closes the window with its own return value (or none); the first tap answers. The window has no header close
// button, locks the screen beneath it and takes the height of its content.
class ViewSessionNotice : public base::ui::views::View {
public:
    static constexpr double kButtonHeight = 40;
    static constexpr double kWindowHeight = 400;  // times the native scale, until the content is built

    struct Window {
        const char* id;
        const char* titleKey;
        double width;  // times the native scale
        base::ui::GraphicClass headerIcon;
        base::ui::views::ViewClass content;
    };
    struct Button {
        const char* labelKey;
        bool emphasized;
        std::optional<bool> returnValue;  // none: the window closes without a value
    };
    struct Content {
        const char* textKey;
        bool html;  // the text holds the language files' bracket mark-up
        base::ui::mobile::LabelStyle textStyle;
        double firstGap;  // text to first button
        double buttonGap;  // between buttons
        std::vector<Button> buttons;
    };

    // The record that opens `window` in a screen whose context is `context`.
    [[nodiscard]] static std::shared_ptr<ui::windows::WindowSettings> windowSettings(
        const base::ui::views::ScreenContext& context, const Window& window);
    // Opens `window` in the screen's window manager (one of that id already open is configured
    // again and brought to the top).
    static base::ui::windows::Window& open(base::ui::views::ViewExtended& screen, const Window& window);

    void unload() override;

    [[nodiscard]] platform::display::TextField* text() const { return _text; }
    [[nodiscard]] const std::vector<buttons::ButtonLabel*>& buttons() const { return _buttons; }
    // None out of range, and none once unloaded.
    [[nodiscard]] buttons::ButtonLabel* button(std::size_t index) const {
        return index < _buttons.size() ? _buttons[index] : nullptr;
    }

protected:
    ViewSessionNotice(base::ui::views::Views& manager, const std::string& id,
                      base::ui::views::ViewSettingsPtr settings, const Content& content);

private:
    platform::display::TextField* _text = nullptr;
    std::vector<buttons::ButtonLabel*> _buttons;
    bool _answered = false;
};

}  // namespace ui::views::Sync
