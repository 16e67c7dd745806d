#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ui/views/ScreenContext.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/events/Weak.h"

namespace core::activities {
class Activity;
}

namespace ui::views::activities::activity {

// The sizes and colours of ActivityDetailsUI (font sizes in design points).
struct ActivityDetailsUIStyle {
    double tabletSize = 16, phoneSize = 14;
    double tabletTitleSize = 17, phoneTitleSize = 15;
    std::uint32_t accent = 0x80C334, link = 0x92D3FF, text = 0xFFFFFF;
    double titleHeight = 22;  // times the native scale
    double countGap = 14, linkGap = 3, phoneGap = 14, numbersGap = 5, pinGap = 14, bottom = 10;
};

// The body row of the Details tab: the description (rich text within the display's subset), the
// participant count with its link to the Participants tab, and the phone access: one line per
// number, which dials it when tapped, then the room's and the user's PINs.
class ActivityDetailsUI : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    using Style = ActivityDetailsUIStyle;
    static constexpr Style kStyle{};

    // The context is the screen's, kept by reference.
    ActivityDetailsUI(core::activities::Activity* activity, double width, const base::ui::views::ScreenContext& context = base::ui::views::ScreenContext::none());

    void resize(double width);
    void update(core::activities::Activity* activity);
    void unload() override;

    [[nodiscard]] platform::display::TextField* description() const { return _description; }
    [[nodiscard]] platform::display::TextField* count() const { return _count; }
    [[nodiscard]] platform::display::Sprite* link() const { return _link; }
    [[nodiscard]] platform::display::TextField* phoneTitle() const { return _phoneTitle; }
    // The instruction line first, then one line per number.
    [[nodiscard]] const std::vector<platform::display::TextField*>& numberLines() const { return _numberLines; }
    // The addresses that the number lines dial, "" for the instruction line.
    [[nodiscard]] const std::vector<std::string>& numberLinks() const { return _numberLinks; }
    [[nodiscard]] platform::display::TextField* roomPin() const { return _roomPin; }
    [[nodiscard]] platform::display::TextField* userPin() const { return _userPin; }
    [[nodiscard]] double rowHeight() const;

private:
    const base::ui::views::ScreenContext& _context;
    void build();
    [[nodiscard]] std::unique_ptr<platform::display::TextField> field(double size, std::uint32_t color, bool bold,
                                                                     bool multiline) const;
    void clearNumbers();

    platform::events::Weak<core::activities::Activity> _activity;
    double _width;
    bool _tablet = true;
    platform::display::TextField* _description = nullptr;
    platform::display::TextField* _count = nullptr;
    platform::display::Sprite* _link = nullptr;
    platform::display::TextField* _linkText = nullptr;
    platform::display::TextField* _phoneTitle = nullptr;
    platform::display::Sprite* _numbers = nullptr;
    std::vector<platform::display::TextField*> _numberLines;
    std::vector<std::string> _numberLinks;
    platform::display::TextField* _roomPin = nullptr;
    platform::display::TextField* _userPin = nullptr;
    base::ui::UISprite* _background = nullptr;
    platform::events::Lifetime _numberTaps;
    base::log::ConsoleChannelORU _log{"ActivityDetailsUI"};
};

}  // namespace ui::views::activities::activity
