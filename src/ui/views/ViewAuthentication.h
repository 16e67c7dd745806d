#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ui/UISprite.h"
#include "base/ui/views/View.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Handle.h"

namespace core::events {
class KelCoreEvent;
}
namespace base::ui::mobile {
class WindowMobile;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// The progress and outcome of a sign-in or a join, shown in the window of the form that started
// it (or first in the single-sign-on window): in progress, success (the window closes 1.5 s later
// and the shell opens the next screen), a failure with a text chosen by the server's code, or a
// connection error. It never starts a request: it follows the back end's events, and its guards
// keep the server's code on display when the failure events that follow it arrive.
//
// A sign-in that never reached the server (its failure carries the network flag) shows the
// connection error rather than a refusal, and so does one whose profile request, after the server
// accepted it, meets a network failure (the sign-in is then abandoned). Going back (or closing the
// window) while it is in progress abandons the request: nothing of it shows afterwards.
class ViewAuthentication : public base::ui::views::View {
public:
    static constexpr std::uint32_t STATUS_INPROGRESS = 0;
    static constexpr std::uint32_t STATUS_SUCCESS = 1;
    static constexpr std::uint32_t STATUS_FAILED = 2;
    static constexpr std::uint32_t STATUS_ERROR = 3;
    static constexpr const char* kNoSignup = "noSignup";
    static constexpr std::int64_t kAutoCloseMs = 1500;
    static constexpr double kButtonHeight = 40;

    ViewAuthentication(base::ui::views::Views& manager, const std::string& id,
                       base::ui::views::ViewSettingsPtr settings);
    ~ViewAuthentication() override;

    [[nodiscard]] std::uint32_t status() const { return _status; }
    // The text key's last step for a server code: "badLogin", ..., "failed" for any other.
    [[nodiscard]] static std::string statusName(std::string_view errorCode);

    [[nodiscard]] platform::display::TextField* statusText() const { return _statusText; }
    [[nodiscard]] buttons::ButtonLabel* finishButton() const { return _finishButton; }
    [[nodiscard]] buttons::ButtonLabel* moreInfoButton() const { return _moreInfoButton; }
    // The indicator while in progress, else the outcome icon.
    [[nodiscard]] base::ui::UISprite* icon() const { return _activity ? _activity : _icon; }
    [[nodiscard]] bool autoClosePending() const { return _autoClose.active(); }

    void unload() override;

private:
    void _updateStatus(std::uint32_t status, const std::string& errorCode = "failed", bool mayComeBack = true);
    void onConnectionSuccess();
    void onAuthenticationFailed(core::events::KelCoreEvent& e);
    void finish();
    void moreInfo();
    void autoClose();
    void layout();
    void showButton(buttons::ButtonLabel*& button, const char* textPath, bool emphasized, bool shown);
    [[nodiscard]] base::ui::mobile::WindowMobile* window() const;

    std::uint32_t _status = STATUS_INPROGRESS;
    platform::display::TextField* _statusText = nullptr;
    base::ui::UISprite* _activity = nullptr;
    base::ui::UISprite* _icon = nullptr;
    std::string _iconKind;
    buttons::ButtonLabel* _finishButton = nullptr;
    buttons::ButtonLabel* _moreInfoButton = nullptr;
    std::string _infoUrl;
    platform::runtime::Handle _autoClose;
};

}  // namespace ui::views
