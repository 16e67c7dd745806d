#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"

class AudioActivityIndicator;

namespace ui::buttons {
class ButtonLabel;
class ButtonNavigation;
}  // namespace ui::buttons
namespace ui::lists {
class ListBox;
}

namespace ui::views::Sync {

// Sizes of ViewAudio (font sizes in design points, gaps in pixels unless said).
struct ViewAudioStyle {
    double tabletLabelSize = 18, phoneLabelSize = 16;
    double devicesLabelSize = 16;
    std::uint32_t devicesColor = 0x72C6FF, glow = 0x90CB5B;
    double glowBlur = 7;
    double indicatorLeft = 7, indicatorGap = 10, toggleGap = 10;  // times the native scale
    double listGap = 26, listLabelGap = 10, openedListWidth = 700;
    double toggleHeight = 40, changeModeHeight = 33, changeModeSize = 14;
};

// The voice-over-IP pop-over's content: whether the user's own audio is live (the pulsing
// indicator), the toggle that publishes the microphone or, on the telephone, opens and closes the
// line, the microphone choice when there are several, and for phone-or-voice-over-IP sessions the
// way to the audio-mode choice.
class ViewAudio : public base::ui::views::View {
public:
    using Style = ViewAudioStyle;
    static constexpr Style kStyle{};

    ViewAudio(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    [[nodiscard]] platform::display::TextField* stateLabel() const { return _stateLabel; }
    [[nodiscard]] AudioActivityIndicator* activityIndicator() const { return _activityIndicator; }
    [[nodiscard]] ui::buttons::ButtonLabel* activationButton() const { return _activationButton; }
    [[nodiscard]] platform::display::TextField* devicesLabel() const { return _devicesLabel; }
    [[nodiscard]] ui::lists::ListBox* devicesList() const { return _devicesList; }
    [[nodiscard]] ui::buttons::ButtonNavigation* changeModeButton() const { return _changeModeButton; }
    // Whether the active state shows (indicator on screen and playing).
    [[nodiscard]] bool active() const;

    void unload() override;

private:
    void enableActivation();
    void disableActivation();
    void applyToggleEnabled();
    void redraw();
    void deviceChanged();

    platform::display::TextField* _stateLabel = nullptr;
    AudioActivityIndicator* _activityIndicator = nullptr;
    ui::buttons::ButtonLabel* _activationButton = nullptr;
    platform::display::TextField* _devicesLabel = nullptr;
    ui::lists::ListBox* _devicesList = nullptr;
    std::vector<std::string> _microphoneNames;
    ui::buttons::ButtonNavigation* _changeModeButton = nullptr;
    platform::events::Lifetime _userListeners, _streamListeners, _toggleListeners;
    base::log::ConsoleChannelORU c{"ViewAudio"};
};

}  // namespace ui::views::Sync
