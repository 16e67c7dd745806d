#pragma once

#include <cstdint>
#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "platform/events/Lifetime.h"

namespace base::ui {
class UISprite;
}
namespace base::ui::mobile {
class ViewMobile;
}
namespace base::ui::windows {
class Window;
}
namespace platform::display {
class DisplayObject;
class TextField;
}  // namespace platform::display
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views::Sync {

// The places, sizes and colours of ViewInfo, in design pixels.
struct ViewInfoStyle {
    double iconX = 7, iconY = 7, textX = 75, titleY = 3;
    double titleGap = 6, rowGap = 6, buttonGap = 14, versionGap = 7;
    double titleSize = 17, figuresSize = 13, versionSize = 12;
    double buttonHeight = 45;               // times the native scale (the button scales it)
    double popupWidth = 380, popupHeight = 350;  // times the native scale
    std::uint32_t white = 0xFFFFFF, good = 0x80C334, average = 0xE1C900, poor = 0xF14343;
    std::uint32_t recordOn = 0x80C334, recordOff = 0x72C6FF, audio = 0x72C6FF, figures = 0x72C6FF;
    // Lighter than the design's 0x2E5B79, which does not read on the pop-up's body (1.8:1).
    std::uint32_t version = 0x7AA6C4;
};

// The information page of the session's information pop-up: the local user's connection status
// with its bandwidth and latency figures, the recording status, whether the audio goes over the
// internet or the telephone, a button to the dial-in instructions (not in a voice-over-IP-only
// session) and the application's name and version. It follows the figures, the status and the
// recording live; the pop-up closes when the user goes onto the telephone.
class ViewInfo : public base::ui::views::View {
public:
    using Style = ViewInfoStyle;
    static constexpr Style kStyle{};
    static constexpr const char* kPopupId = "activityInfo";

    ViewInfo(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewInfo() override;

    // The pop-up "activityInfo" over the session screen, titled with the session's title,
    // pointing at its information button.
    static base::ui::windows::Window& open(base::ui::mobile::ViewMobile& screen, platform::display::DisplayObject& target);

    // A bandwidth figure in the server's units: ÷ 1,024 rounded half up, "< 1" below 1, "–" when
    // it is no finite number.
    [[nodiscard]] static std::string bandwidth(double value);
    // A latency as a plain decimal number, unrounded; "–" when it is no finite number.
    [[nodiscard]] static std::string latency(double value);

    // The screen the telephone button shows in the pop-up, with the header's back button:
    // ViewInfoPhone unless replaced; none leaves the button without effect.
    [[nodiscard]] static base::ui::views::ViewClass& phonePage();

    // The page's rows again from the current values; what an earlier call made goes.
    void init(base::ui::views::ViewSettingsPtr settings) override;
    void unload() override;

    [[nodiscard]] platform::display::TextField* connectionText() const { return _connection; }
    [[nodiscard]] platform::display::TextField* figuresText() const { return _figures; }
    [[nodiscard]] platform::display::TextField* recordText() const { return _record; }
    [[nodiscard]] platform::display::TextField* audioText() const { return _audio; }
    [[nodiscard]] platform::display::TextField* versionText() const { return _version; }
    [[nodiscard]] base::ui::UISprite* recordIcon() const { return _recordIcon; }
    [[nodiscard]] base::ui::UISprite* audioIcon() const { return _audioIcon; }
    // None in a voice-over-IP-only session.
    [[nodiscard]] buttons::ButtonLabel* phoneButton() const { return _phoneBtn; }

private:
    void build();
    void clear();
    void drop(base::ui::UISprite*& sprite);
    void follow();
    void writeConnection();
    void writeFigures();
    void writeRecord();
    void layout();
    void showPhonePage();
    [[nodiscard]] std::string text(const std::string& key) const;

    platform::display::TextField* _connection = nullptr;
    platform::display::TextField* _figures = nullptr;
    platform::display::TextField* _record = nullptr;
    platform::display::TextField* _audio = nullptr;
    platform::display::TextField* _version = nullptr;
    base::ui::UISprite* _connectionIcon = nullptr;
    base::ui::UISprite* _recordIcon = nullptr;
    base::ui::UISprite* _audioIcon = nullptr;
    buttons::ButtonLabel* _phoneBtn = nullptr;
    // What the rows follow; made again at each initialisation.
    platform::events::Lifetime _following;
    base::log::ConsoleChannelORU _log{"ViewInfo"};
};

}  // namespace ui::views::Sync
