#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/ButtonToggleGroup.h"
#include "base/ui/views/View.h"

namespace base::ui::mobile {
class ViewMobile;
}
namespace base::ui::windows {
class Window;
}
namespace platform::display {
class DisplayObject;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views::Sync {

// The sizes of ViewStates; gaps and margins are divided by the native scale, button heights
// multiplied by it (the button does that).
struct ViewStatesStyle {
    double phoneButtonWidth = 350, phoneButtonHeight = 30, tabletButtonHeight = 46;
    double phoneFont = 16, tabletFont = 18;
    double phoneGap = 4, tabletGap = 8;
    double marginTop = 4, marginLeft = 14, marginBottom = 4, phoneMarginRight = 5, tabletMarginRight = 36;
    double phoneIcon = 22, tabletIcon = 30;
    double bottomRoom = 2;
    double popupWidth = 380, popupHeight = 300;
};

// The content of the state pop-up: one toggle a user state, the current one marked. A tap asks
// the server for that state ("normal" when it is the current one) and closes the pop-up; the mark
// moves only when the server's change reaches the local user.
class ViewStates : public base::ui::views::View {
public:
    using Style = ViewStatesStyle;
    static constexpr Style kStyle{};
    static constexpr const char* kPopupId = "states";
    static constexpr std::size_t kButtons = 8;

    ViewStates(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewStates() override;

    // The pop-up "states" over the session screen, pointing at its state button.
    static base::ui::windows::Window& open(base::ui::mobile::ViewMobile& screen, platform::display::DisplayObject& target);

    // An EUserState value a button, and back; anything else is the normal one.
    [[nodiscard]] static std::uint32_t stateOf(std::size_t button);
    [[nodiscard]] static std::size_t buttonOf(std::uint32_t state);

    [[nodiscard]] buttons::ButtonLabel* button(std::size_t index) const {
        return index < kButtons ? _buttons[index] : nullptr;
    }
    void unload() override;

private:
    void layout();
    void markCurrent();
    void tapped(std::size_t index);

    std::array<buttons::ButtonLabel*, kButtons> _buttons{};
    base::ui::ButtonToggleGroup _group;
    base::log::ConsoleChannelORU _log{"ViewStates"};
};

}  // namespace ui::views::Sync
