#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/ViewMobile.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Handle.h"
#include "ui/views/settings/ViewAccessSettings.h"

class AppInvoke;
namespace base::xml {
class TextsXML;
}
namespace core::sync::info {
class ExitInfo;
}
namespace ui::buttons {
class ButtonBack;
class ButtonNavigation;
}  // namespace ui::buttons

namespace ui::views {

class IconAccessLoading;
class UISuggestionLink;
class ViewAccessActivityInfo;

// The sizes and texts of ViewAccess (the tablet's sizes; the phone's where they differ).
struct ViewAccessStyle {
    // Design sizes of the quit button, and the buttons' distance from the header's ends.
    double quitWidth = 76, quitHeight = 30;
    double buttonInset = 5;
    double tabletHeaderHeight = 44;
    // A phone's header is this many times its title's size.
    double phoneHeaderLines = 3, headerFallbackSize = 16;
    // Of the screen's width, before the title and the prompt wrap.
    double textRoom = 0.8;
    double linkBottom = 20;
    // The gap between the parts.
    double gap = 10;
    base::ui::mobile::LabelStyle headerTitle{.size = 20,
                                             .bold = true,
                                             .align = platform::display::TextAlign::Center,
                                             .autoSize = platform::display::TextFieldAutoSize::Center};
    base::ui::mobile::LabelStyle title{.size = 20,
                                       .bold = true,
                                       .align = platform::display::TextAlign::Center,
                                       .autoSize = platform::display::TextFieldAutoSize::Center,
                                       .multiline = true};
    base::ui::mobile::LabelStyle prompt{.size = 16,
                                        .align = platform::display::TextAlign::Center,
                                        .autoSize = platform::display::TextFieldAutoSize::Center,
                                        .multiline = true};
    double phoneTitleSize = 16, phonePromptSize = 14;
};

// The screen between choosing an activity and the live session, and the one shown after a
// session. Entering, it asks the back end for the activity's access, has the shell start the
// controller (through the waiting room when the activity asks for it), follows the controller and
// its main connection, and hands over to the session screen once the controller is ready. After
// a session it says why the session ended, offers the feedback link and leaves by itself 10 s
// later.
//
// A state change is recorded at once and applied at the next tick of a 1 s timer, which a later
// change never restarts: each state is seen for a moment, and a tick applies only the last state
// recorded before it. Once admitted, the screen acts on the main connection's final failure only,
// so that a refusal the controller tries again does not show as an error.
class ViewAccess : public base::ui::mobile::ViewMobile {
public:
    static constexpr const char* LOADING = "loading";
    static constexpr const char* WAITING = "waiting";
    static constexpr const char* ACCESSGRANTED = "accessGranted";
    static constexpr const char* ACCESSDENIED = "accessDenied";
    static constexpr const char* LOADINGDONE = "loadingDone";
    static constexpr const char* ERROR = "error";
    static constexpr const char* ACTIVITYENDED = "activityEnded";
    static constexpr const char* KICKED = "kicked";

    static constexpr std::int64_t kMinDisplayTime = 1000;
    static constexpr std::int64_t kAutoExitDelay = 10000;
    using Style = ViewAccessStyle;
    static constexpr Style kStyle{};

    ViewAccess(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewAccess() override;

    // The record the shell shows after a session: "kicked" for a removal (code 3, the server's
    // message escaped into the prompt, none when empty) or a sign-in elsewhere (code 4), else
    // "activityEnded"; the strip's texts from the request.
    [[nodiscard]] static std::shared_ptr<settings::ViewAccessSettings> afterSessionSettings(
        const core::sync::info::ExitInfo& exitInfo, const AppInvoke& request, base::xml::TextsXML& texts);
    // The text path of the error prompt for a server's or media server's code.
    [[nodiscard]] static std::string errorTextPath(const std::optional<std::string>& code);

    [[nodiscard]] const std::string& status() const { return _status; }
    [[nodiscard]] const std::optional<std::string>& errorCode() const { return _errorCode; }
    [[nodiscard]] const std::string& deniedMessage() const { return _deniedMessage; }
    // The state last drawn.
    [[nodiscard]] const std::string& drawnStatus() const { return _drawn; }
    [[nodiscard]] bool applyPending() const { return _screenTimer.active(); }
    [[nodiscard]] bool autoExitPending() const { return _autoExitTimer.active(); }

    [[nodiscard]] base::ui::UISprite* header() const { return _header; }
    [[nodiscard]] platform::display::TextField* headerTitle() const { return _headerTitle; }
    [[nodiscard]] platform::display::TextField* titleField() const { return _title; }
    [[nodiscard]] platform::display::TextField* promptField() const { return _prompt; }
    // The state icon, or the indicator while loading.
    [[nodiscard]] platform::display::DisplayObject* icon() const;
    [[nodiscard]] IconAccessLoading* indicator() const { return _indicator; }
    [[nodiscard]] buttons::ButtonNavigation* quitButton() const { return _quitButton; }
    [[nodiscard]] buttons::ButtonBack* cancelButton() const { return _cancelButton; }
    [[nodiscard]] UISuggestionLink* suggestionLink() const { return _link; }
    [[nodiscard]] ViewAccessActivityInfo* activityInfo() const { return _info; }

    void unload() override;

private:
    [[nodiscard]] bool afterSession() const;
    [[nodiscard]] bool entering() const { return _status == WAITING || _status == LOADING; }
    void build();
    void onActivated();
    void onAccessConfigSuccess();
    void onFailure(std::optional<std::string> code);
    void _changeStatus(std::string newStatus, bool delayedApply = true);
    void _applyStatus();
    void _startSyncApp(bool waitingRoom);
    void _connectSyncApp();
    void listenToConnection();
    void _drawView();
    void setText(platform::display::TextField& field, const std::string& text, bool html, bool shown);
    void layout();
    void leave();

    base::log::ConsoleChannelORU _log{"ViewAccess"};
    std::string _status;
    std::string _drawn;
    std::optional<std::string> _errorCode;
    std::string _deniedMessage;
    std::shared_ptr<settings::ViewAccessSettings> _record;

    base::ui::UISprite* _header = nullptr;
    platform::display::TextField* _headerTitle = nullptr;
    platform::display::TextField* _title = nullptr;
    platform::display::TextField* _prompt = nullptr;
    base::ui::UISprite* _icon = nullptr;
    IconAccessLoading* _indicator = nullptr;
    buttons::ButtonNavigation* _quitButton = nullptr;
    buttons::ButtonBack* _cancelButton = nullptr;
    UISuggestionLink* _link = nullptr;
    ViewAccessActivityInfo* _info = nullptr;

    // Last, so that they go first: the timers, then the listeners on the main connection, the
    // controller and the back end.
    platform::runtime::Handle _screenTimer;
    platform::runtime::Handle _autoExitTimer;
    platform::runtime::Handle _leaving;
    platform::events::Lifetime _connection;
    platform::events::Lifetime _controller;
    platform::events::Lifetime _backEnd;
};

}  // namespace ui::views
