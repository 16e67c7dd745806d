#pragma once

#include <string>

#include "base/ui/views/ScreenContext.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"
#include "platform/display/TextField.h"

namespace ui::views::activities::activity {

// The sizes and colours of the participants tab's rows (font sizes in design points).
struct ParticipantRowsStyle {
    double tabletHeaderSize = 18, phoneHeaderSize = 16;
    double tabletNameSize = 16, phoneNameSize = 14;
    double tabletRoleSize = 14, phoneRoleSize = 12;
    std::uint32_t accent = 0x80C334, name = 0xFFFFFF, role = 0x92D3FF;
    double headerHeight = 24, nameHeight = 22, roleHeight = 20;  // times the native scale
    double headerBottom = 3;
    double pictureWidth = 51.85, pictureHeight = 61, pictureGap = 5, pictureTop = 1, nameTop = 5, roleRise = 2;
};

// A group's header row in the participants tab: its artwork stretched to the row's width, the
// group's name cropped to it.
class GroupItemUI : public base::ui::mobile::lists::ScrollListItemBaseRenderer {
public:
    using Style = ParticipantRowsStyle;
    static constexpr Style kStyle{};

    // The context is the screen's, kept by reference.
    GroupItemUI(std::string label, double width, std::string id, const base::ui::views::ScreenContext& context = base::ui::views::ScreenContext::none());

    [[nodiscard]] const std::string& label() const { return _label; }
    [[nodiscard]] std::string nameLabel() const { return _field ? _field->text() : std::string(); }
    void resize(double width);

private:
    const base::ui::views::ScreenContext& _context;
    void layout();

    std::string _label;
    platform::display::TextFormat _format;
    base::ui::UISprite* _background = nullptr;
    platform::display::TextField* _field = nullptr;
    base::log::ConsoleChannelORU _log{"GroupItemUI"};
};

}  // namespace ui::views::activities::activity
