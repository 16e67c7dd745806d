#pragma once

#include <string>

#include "base/log/ConsoleChannelORU.h"
#include "base/ui/views/View.h"
#include "ui/views/FormStyle.h"
#include "platform/display/TextField.h"

namespace base::ui::mobile {
class TextInputMobile;
class WindowMobile;
}  // namespace base::ui::mobile
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

namespace settings {
class ViewLoginSettings;
}

// The join form of an invitation: a guest's first and last name, or, for an invited account
// user (action userActivity), the user name and the password, with the host the password goes
// to. Its enter button shows the progress view in the same window and starts the join through
// the shell; the form survives exactly that replacement, and coming back to it disconnects the
// back end again and refills the fields from the record.
class ViewActivityLogin : public base::ui::views::View {
public:
    static constexpr int kFirstMaxChars = 50;
    static constexpr int kSecondMaxChars = 30;
    // An invited user's password is never cut at the name's limit.
    static constexpr int kPasswordMaxChars = 256;
    // The characters a guest's names refuse (restriction pattern).
    static constexpr const char* kNameRestriction = "^\"@±#/£¢¤¬¦+=|!$%?&*()[]«»<>{}";
    using Style = FormStyle;
    static constexpr Style kStyle{};

    ViewActivityLogin(base::ui::views::Views& manager, const std::string& id,
                      base::ui::views::ViewSettingsPtr settings);
    ~ViewActivityLogin() override;

    [[nodiscard]] settings::ViewLoginSettings* mySettings() const;
    // True once after each press of the enter button.
    [[nodiscard]] bool persistent() const override;
    void init(base::ui::views::ViewSettingsPtr settings) override;

    [[nodiscard]] platform::display::TextField* introText() const { return _loginGuestText; }
    [[nodiscard]] base::ui::mobile::TextInputMobile* firstNameInput() const { return _firstNameInput; }
    [[nodiscard]] base::ui::mobile::TextInputMobile* lastNameInput() const { return _lastNameInput; }
    [[nodiscard]] buttons::ButtonLabel* enterButton() const { return _guestEnterBtn; }
    // What the fields' return key reads: "next" until the form can be sent, then "done".
    [[nodiscard]] const std::string& returnKeyLabel() const { return _returnKeyLabel; }
    // Invited account user rather than guest.
    [[nodiscard]] bool userMode() const { return _userMode; }

private:
    void fill();
    void layout();
    void validate();
    void complete(base::ui::mobile::TextInputMobile& from);
    void enter();
    [[nodiscard]] base::ui::mobile::WindowMobile* window() const;

    platform::display::TextField* _loginGuestText = nullptr;
    base::ui::mobile::TextInputMobile* _firstNameInput = nullptr;
    base::ui::mobile::TextInputMobile* _lastNameInput = nullptr;
    buttons::ButtonLabel* _guestEnterBtn = nullptr;
    std::string _returnKeyLabel = "next";
    bool _userMode = false;
    mutable bool _persistOnce = false;
    base::log::ConsoleChannelORU _log{"ViewActivityLogin"};
};

}  // namespace ui::views
