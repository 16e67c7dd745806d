#pragma once

#include <string>
#include <string_view>

#include "base/ui/views/View.h"
#include "ui/views/FormStyle.h"
#include "platform/runtime/Handle.h"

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

// The account sign-in form, first screen of its window: server address, user name and password,
// prefilled from the request record, the server this run offers and the last account sign-in.
// Submitting it keeps the form (persistent) behind the progress view, which it shows in the same
// window, turns the header button into a back button and starts the sign-in through the shell.
//
// A password handed over in the record (the remembered sign-in) submits the form by itself one
// frame after it is filled, once per form and never after the form was submitted (the shell
// keeps the password of the sign-in under way in the record); the fields are then put on the
// display only when the user comes back to them.
class ViewLogin : public base::ui::views::View {
public:
    using Style = FormStyle;
    static constexpr Style kStyle{};
    static constexpr std::size_t kMinLength = 3;

    ViewLogin(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings);
    ~ViewLogin() override;

    [[nodiscard]] settings::ViewLoginSettings* mySettings() const;
    void init(base::ui::views::ViewSettingsPtr settings) override;
    void unload() override;

    // The address as the sign-in uses it: "https://" put in front of an address without a scheme
    // (a sign-in carries a password digest: plain http only when typed), then cut to the scheme,
    // the authority and one "/".
    [[nodiscard]] static std::string normalizeServerURL(std::string_view typed);

    [[nodiscard]] base::ui::mobile::TextInputMobile* serverInput() const { return _serverInput; }
    [[nodiscard]] base::ui::mobile::TextInputMobile* usernameInput() const { return _usernameInput; }
    [[nodiscard]] base::ui::mobile::TextInputMobile* passwordInput() const { return _passwordInput; }
    [[nodiscard]] buttons::ButtonLabel* connectionBtn() const { return _connectionBtn; }
    // The fields and the button are on the display.
    [[nodiscard]] bool fieldsShown() const { return _fieldsShown; }

private:
    void fill();
    void validate();
    void submit();
    void showFields();
    [[nodiscard]] base::ui::mobile::WindowMobile* window() const;

    base::ui::mobile::TextInputMobile* _serverInput = nullptr;
    base::ui::mobile::TextInputMobile* _usernameInput = nullptr;
    base::ui::mobile::TextInputMobile* _passwordInput = nullptr;
    buttons::ButtonLabel* _connectionBtn = nullptr;
    bool _quickAuthenticate = false;
    bool _quickAuthenticateAllowed = true;
    bool _fieldsShown = false;
    platform::runtime::Handle _quickPress;
};

}  // namespace ui::views
