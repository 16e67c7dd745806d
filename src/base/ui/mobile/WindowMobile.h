#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/ButtonMobileBack.h"
#include "base/ui/mobile/WindowMobileSettings.h"
#include "base/ui/windows/Window.h"

namespace base::ui::mobile {

// The window of the mobile screens: a header button on the left, which closes the window (its
// return value then "closeButton") or goes back to the window's previous screen, and an icon on
// the right, with the title fitted between them: a title narrower than that space stays centred
// over the whole header, a wider one is confined to it.
class WindowMobile : public windows::Window {
public:
    static constexpr std::string_view CLOSE_BUTTON_VALUE = "closeButton";

    WindowMobile(views::ViewExtended& parentView, const std::string& id, std::shared_ptr<windows::WindowSettings> settings,
                 windows::Windows& manager);
    ~WindowMobile() override;

    // The record as a mobile one, or none.
    [[nodiscard]] WindowMobileSettings* mySettings() const { return settingsAs<WindowMobileSettings>(); }
    [[nodiscard]] ButtonMobileBack* closeButton() const { return _closeButton; }
    [[nodiscard]] bool closeAsBack() const { return _closeAsBack; }
    [[nodiscard]] UISprite* headerIcon() const { return _headerIcon; }
    [[nodiscard]] bool closeButtonShown() const { return _closeButtonShown; }

    // The window's configuration, then the button (closing when the record is closable, else
    // none), the icon and the title's shadow.
    void init(std::shared_ptr<windows::WindowSettings> settings) override;
    // Makes the header button (labelled `newLabel`, else the record's close label) or relabels
    // it where it is, and sets its mode: going back with `viewGoBack`, else closing.
    virtual void showCloseButton(bool viewGoBack = false, std::optional<std::string> newLabel = std::nullopt);
    virtual void hideCloseButton();
    void unload() override;

protected:
    void _redraw() override;
    virtual void _positionHeaderIcon();
    virtual void _closeButtonHandler(ButtonEvent& event);

    ButtonMobileBack* _closeButton = nullptr;
    bool _closeAsBack = false;
    UISprite* _headerIcon = nullptr;
    bool _closeButtonShown = false;

private:
    void dropCloseButton();
    void dropHeaderIcon();

    platform::events::Subscription _closeButtonClick;
};

}  // namespace base::ui::mobile
