#pragma once

#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"

namespace base::ui::mobile::lists {
class ScrollList;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views::Sync {

class PhoneInfoBackground;
class PhoneNumbersModule;
class IconVOPhone;

// Sizes of ViewAudioChoice (font sizes in design points).
struct ViewAudioChoiceStyle {
    double tabletPromptSize = 18, phonePromptSize = 14;
    double tabletTitleSize = 18, phoneTitleSize = 16;
    double sectionGap = 25, iconTop = 7, titleOffset = 30;
    double listTop = 40, listInset = 10, sectionBottom = 15;
    double buttonHeight = 40, buttonGap = 15;
};

// The audio-mode choice of the "audioChoice" pop-over: how to join the audio by telephone, with
// the dial-in steps in a scrolling panel, and for phone-or-voice-over-IP sessions the button that
// turns voice over IP on. Once the user is on the phone it gives its place to ViewAudio (in a
// seminar room the pop-over closes).
class ViewAudioChoice : public base::ui::views::View {
public:
    using Style = ViewAudioChoiceStyle;
    static constexpr Style kStyle{};

    ViewAudioChoice(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);

    [[nodiscard]] platform::display::TextField* prompt() const { return _prompt; }
    [[nodiscard]] PhoneInfoBackground* phoneInfoBg() const { return _phoneInfoBg; }
    [[nodiscard]] platform::display::TextField* phoneInfoTitle() const { return _phoneInfoTitle; }
    [[nodiscard]] PhoneNumbersModule* phoneNumbersModule() const { return _phoneNumbersModule; }
    [[nodiscard]] base::ui::mobile::lists::ScrollList* scrollList() const { return _scrollList; }
    [[nodiscard]] ui::buttons::ButtonLabel* voiceIPButton() const { return _voiceIPButton; }
    [[nodiscard]] double sectionHeight() const { return _sectionHeight; }

    void unload() override;

private:
    void layout();
    void phoneUsageHandler();

    platform::display::TextField* _prompt = nullptr;
    PhoneInfoBackground* _phoneInfoBg = nullptr;
    IconVOPhone* _phoneIcon = nullptr;
    platform::display::TextField* _phoneInfoTitle = nullptr;
    PhoneNumbersModule* _phoneNumbersModule = nullptr;
    base::ui::mobile::lists::ScrollList* _scrollList = nullptr;
    ui::buttons::ButtonLabel* _voiceIPButton = nullptr;
    double _sectionHeight = 0;
    platform::events::Lifetime _listeners;
    base::log::ConsoleChannelORU c{"ViewAudioChoice"};
};

}  // namespace ui::views::Sync
