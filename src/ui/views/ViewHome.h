#pragma once

#include <memory>
#include <string>

#include "base/ui/UISprite.h"
#include "base/ui/KeptNode.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/ViewMobile.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Timer.h"

namespace platform::display {
class TextField;
}
namespace base::ui {
class UISprite;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

class LogoKelAnimated;
class UISuggestionLink;

// Sizes (design pixels unless told), colours and timings of the home screen.
struct ViewHomeStyle {
    double entryWidth = 280;  // design pixels, both entry buttons
    double entryHeight = 40;
    double quitSize = 32;
    double quitPoints = 14;
    std::uint32_t quitColor = 0xFFFFFF;
    double quitAlpha = 0.4;
    double quitPadding = 4;
    double windowWidth = 450;  // design pixels
    double windowHeight = 270;
    double infoWidth = 405;  // the guest information window: not scaled
    double infoHeight = 270;
    double versionWidth = 400;
    // The version line: the tablet's size, and the phone's.
    base::ui::mobile::LabelStyle version{.size = 12, .color = 8821929, .multiline = true, .mouseEnabled = true};
    double versionPointsPhone = 10;
    double fadeSeconds = 0.5;
    double betaGrowth = 6;
    double startDelayMs = 300;
};

// The first screen of the application and the one every sign-out and guest session returns to.
// The first home screen of a run plays the product logo's intro, fades its buttons in, shows the
// one-time network notice and then tells that it is ready ("ViewHome.FirstDisplay", on itself),
// which starts a pending link or the remembered sign-in; later ones show their buttons at once.
// It opens the sign-in, join, single-sign-on and information windows for its buttons and for the
// links the shell routes to it. A screen below 240,000 physical pixels gets, after the logo, only
// the incompatible-device window, which cannot be closed, and takes no link.
class ViewHome : public base::ui::mobile::ViewMobile {
public:
    static constexpr const char* FIRST_DISPLAY = "ViewHome.FirstDisplay";
    static constexpr double kMinScreenPixels = 240000;
    static constexpr int kQuitExitCode = 0;

    using Style = ViewHomeStyle;
    static constexpr Style kStyle{};

    ViewHome(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewHome() override;

    // The screen of the context's device is large enough (physical width × height).
    [[nodiscard]] static bool isCompatibleScreen(
        const base::ui::views::ScreenContext& context = base::ui::views::ScreenContext::none());

    // The product logo's intro ended (or a later home screen skips it); handled once per screen.
    virtual void kelLogoAnimFinished();

    void unload() override;

    // A new run: its first home screen plays the intro and tells that it is ready again.
    static void newRun();

    [[nodiscard]] LogoKelAnimated* productLogo() const { return _logo; }
    [[nodiscard]] buttons::ButtonLabel* signInButton() const { return _signInBtn.get(); }
    [[nodiscard]] buttons::ButtonLabel* joinButton() const { return _joinBtn.get(); }
    [[nodiscard]] buttons::ButtonLabel* quitButton() const { return _quitBtn.get(); }
    [[nodiscard]] base::ui::UISprite* makerLogo() const { return _makerLogo.get(); }
    [[nodiscard]] base::ui::UISprite* betaStamp() const { return _betaStamp.get(); }
    [[nodiscard]] platform::display::TextField* versionText() const { return _versionText.get(); }
    [[nodiscard]] UISuggestionLink* suggestionLink() const { return _suggestionLink.get(); }

    // The windows the buttons and links open.
    void openSignIn();
    void openJoin();
    // The window the current request calls for; `immediate` opens the sign-in form without its
    // animation.
    void openInvokeWindow(bool immediate = false);

private:
    void buildLabels();
    void layout();
    void fadeIn();
    void firstDisplay();
    void _startTimerHandler();
    void _noticeClosedHandler();
    void _invokeHandler();
    void raiseQuit();
    void openWindow(const char* titlePath, double width, double height, const base::ui::GraphicClass& icon,
                    const base::ui::views::ViewClass& content, base::ui::views::ViewSettingsPtr settings,
                    const char* closeLabelPath, bool immediate = true);

    // Made at construction, put on the screen when the intro allows.
    LogoKelAnimated* _logo = nullptr;
    base::ui::KeptNode<buttons::ButtonLabel> _signInBtn;
    base::ui::KeptNode<buttons::ButtonLabel> _joinBtn;
    base::ui::KeptNode<buttons::ButtonLabel> _quitBtn;
    base::ui::KeptNode<base::ui::UISprite> _makerLogo;
    base::ui::KeptNode<base::ui::UISprite> _betaStamp;
    base::ui::KeptNode<platform::display::TextField> _versionText;
    base::ui::KeptNode<UISuggestionLink> _suggestionLink;
    platform::runtime::Timer _startTimer{kStyle.startDelayMs};
    bool _ready = false;
    bool _networkWarned = false;
    bool _compatible = true;
    platform::events::Subscription _noticeClosed;
};

}  // namespace ui::views
