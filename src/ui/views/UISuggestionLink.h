#pragma once

#include <string>
#include <string_view>

#include "base/ui/UISprite.h"
#include "platform/display/TextField.h"

namespace ui::views {

class AppContext;

// The link block that opens the feedback window: a title, an underlined link text and the
// feedback icon, laid out for the home screen (texts right-aligned against the icon) or the
// access screen (texts centred on the wider one). A tap anywhere on it asks the shell for the
// feedback window. A run without a maker's site shows no block (it stays hidden).
class UISuggestionLink : public base::ui::UISprite {
public:
    static constexpr std::string_view LAYOUT_HOME = "home";
    static constexpr std::string_view LAYOUT_ACCESS = "access";

    // The context is the screen's: kept by reference.
    UISuggestionLink(const AppContext& context, std::string_view layout);
    ~UISuggestionLink() override;

    [[nodiscard]] platform::display::TextField* titleText() const { return _title; }
    [[nodiscard]] platform::display::TextField* linkText() const { return _link; }
    [[nodiscard]] base::ui::UISprite* icon() const { return _icon; }
    [[nodiscard]] base::ui::UISprite* hitZone() const { return _hitZone; }

private:
    platform::display::TextField* _title = nullptr;
    platform::display::TextField* _link = nullptr;
    base::ui::UISprite* _icon = nullptr;
    base::ui::UISprite* _hitZone = nullptr;
};

}  // namespace ui::views
