#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/mobile/WindowMobilePopSettings.h"
#include "platform/display/DisplayObject.h"
#include "platform/events/Subscription.h"
#include "platform/events/Weak.h"

namespace base::ui::mobile {

// A pop-over that points at a target on its screen: below it with the arrow on top, or above it
// with the arrow at the bottom when it would reach the screen's bottom and there is room above;
// the arrow stays on the target's centre while the pop-over is kept inside the screen's width.
// One that fits on neither side goes to the side where more of it shows and is held inside the
// screen's height, so that all of it stays in reach.
//
// With `closeOnClickOut`, a press outside it and outside its target closes it. A close that starts
// from the pop-over itself (its close(), an outside press, its close button when it is not a back
// step, the manager's closeAll(), which goes through close()) releases a toggle button that served
// as its target once "Window.Closed" arrives; the manager's close(class, id) does not. The target
// is held weakly: one gone before the close is never touched.
class WindowMobilePop : public WindowMobile {
public:
    // Until the first arrow exists.
    static constexpr double kDefaultArrowWidth = 25;
    static constexpr double kDefaultArrowHeight = 20;

    WindowMobilePop(views::ViewExtended& parentView, const std::string& id,
                    std::shared_ptr<windows::WindowSettings> settings, windows::Windows& manager);
    ~WindowMobilePop() override;

    [[nodiscard]] WindowMobilePopSettings* myPopSettings() const { return settingsAs<WindowMobilePopSettings>(); }
    [[nodiscard]] platform::display::DisplayObject* target() const { return _target.get(); }
    void setTarget(platform::display::DisplayObject* target);
    [[nodiscard]] bool closeOnClickOut() const { return _closeOnClickOut; }
    void setCloseOnClickOut(bool value);
    [[nodiscard]] UISprite* arrow() const { return _arrow; }
    [[nodiscard]] double arrowWidth() const { return _arrowWidth; }
    [[nodiscard]] double arrowHeight() const { return _arrowHeight; }
    // Whether the last placement put it above its target.
    [[nodiscard]] bool above() const { return _above; }

    // The base's configuration, then `closeOnClickOut` from the record; the target stays.
    void init(std::shared_ptr<windows::WindowSettings> settings) override;
    void showCloseButton(bool viewGoBack = false, std::optional<std::string> newLabel = std::nullopt) override;
    // Sizes the pop-over around a content area of that size (header, paddings and arrow added).
    void setContentSize(const geom::Size& size) override;
    // Anchors it to its target; nothing without one.
    void position() override;
    void close(bool forceUnload = false, platform::Value returnValue = {},
               const windows::WindowOpenerOptions& options = windows::WindowOpenerOptions()) override;
    void unload() override;

protected:
    void _redraw() override;
    void _closeButtonHandler(ButtonEvent& event) override;

private:
    // The parts' vertical places for the side the pop-over is on.
    void placeParts();
    // Makes the arrow of the skin unless it is already of that class.
    void useArrow(const GraphicClass& skin);
    void listenToPresses();
    void stagePress(platform::events::Event& event);
    void closedHandler();
    [[nodiscard]] double headerHeight() const;

    platform::events::Weak<platform::display::DisplayObject> _target;
    bool _closeOnClickOut = false;
    bool _closedFromPop = false;
    bool _above = false;
    bool _placing = false;
    UISprite* _arrow = nullptr;
    double _arrowWidth = kDefaultArrowWidth;
    double _arrowHeight = kDefaultArrowHeight;
    platform::events::Subscription _pressesOnStage;
};

}  // namespace base::ui::mobile
