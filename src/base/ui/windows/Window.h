#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/geom/Size.h"
#include "base/ui/ClassOf.h"
#include "base/ui/UISprite.h"
#include "base/ui/windows/WindowOpenerOptions.h"
#include "base/ui/windows/WindowSettings.h"
#include "platform/display/TextField.h"
#include "platform/events/Subscription.h"
#include "platform/runtime/Handle.h"
#include "platform/value/Value.h"

namespace base::ui::views {
class ScreenContext;
class ViewEvent;
class ViewExtended;
class Views;
}  // namespace base::ui::views

namespace base::ui::windows {

class Windows;

// A box over a screen: a header (background and title) above a body (background and a screen
// manager of its own, `contents`, that shows the window's screens). Its manager (Windows) opens,
// closes and keeps it; the window lays itself out from its logical size, centres itself in its
// screen and follows the screen's size while on the stage, shows its initial screen each time it
// comes onto the stage, and, one frame after its manager took it off the screen, fires
// "Window.Closed" with its return value and unloads (unless it is persistent and the close was
// not forced).
//
// The constructor runs init() of this class only: a window class that overrides init() calls it
// once more at the end of its own constructor. Children, bottom to top: body background, header
// background, title, content area, then what derived windows add (they stay above when the window
// is configured again).
class Window : public UISprite {
public:
    // Called by the window manager only (the constructor of every window class).
    Window(views::ViewExtended& parentView, const std::string& id, std::shared_ptr<WindowSettings> settings,
           Windows& manager);
    ~Window() override;

    // The logical size, at scale 1.
    [[nodiscard]] geom::Size size() const override { return _size; }
    // None once unloaded.
    [[nodiscard]] views::ViewExtended* parentView() const { return _parentView; }
    // The screen's context, which the content area hands to the window's screens.
    [[nodiscard]] const views::ScreenContext& context() const { return *_context; }
    [[nodiscard]] Windows* manager() const { return _manager; }
    [[nodiscard]] const std::string& id() const { return _id; }
    // Kept by its manager after it closed, for the next opening.
    [[nodiscard]] virtual bool persistent() const { return _persistent; }
    [[nodiscard]] bool opened() const { return _opened; }
    // The manager's business.
    void setOpened(bool value) { _opened = value; }
    [[nodiscard]] const std::shared_ptr<WindowSettings>& settings() const { return _settings; }
    template <class S>
    [[nodiscard]] S* settingsAs() const {
        return dynamic_cast<S*>(_settings.get());
    }

    // The title's plain text; writing it lays the window out again.
    [[nodiscard]] std::string title() const;
    void setTitle(std::string_view text);
    // The title as HTML; writing it does not lay out.
    [[nodiscard]] std::string titleHTML() const;
    void setTitleHTML(std::string_view html);

    [[nodiscard]] UISprite* bodyBg() const { return _bodyBg; }
    [[nodiscard]] UISprite* headerBg() const { return _headerBg; }
    [[nodiscard]] platform::display::TextField* titleField() const { return _titleField; }
    [[nodiscard]] views::Views* contents() const { return _contents; }

    // What the window hands back when it closes: set by close(), by its screens, by a close
    // button; reset by every init().
    [[nodiscard]] const platform::Value& returnValue() const { return _returnValue; }
    void setReturnValue(platform::Value value) { _returnValue = std::move(value); }

    // (Re)configures the window from the record; see the class comment.
    virtual void init(std::shared_ptr<WindowSettings> settings);
    // A return value given (not undefined or null) replaces the current one; then the window asks
    // its manager to close it by id.
    virtual void close(bool forceUnload = false, platform::Value returnValue = {},
                       const WindowOpenerOptions& options = WindowOpenerOptions());
    // Called by the manager once the window left the screen: "Window.Closed" comes on the next
    // frame, then the unload when forced or not persistent.
    virtual void doClose(bool forceUnload);
    // Centres the window in its screen, on whole pixels.
    virtual void position();
    // Sizes the window so that its content area gets exactly `size`, then centres it.
    virtual void setContentSize(const geom::Size& size);
    using UISprite::setSize;
    // Stores the logical size, lays out and fires "Window.Resized".
    void setSize(double width, double height) override;
    // Unloads the content area first (its screens still see the window and its return value),
    // then releases the rest, fires "Window.Unloaded" and drops the listeners.
    void unload() override;

protected:
    // The screen's "View.Resized".
    virtual void _viewHandler(views::ViewEvent& event);
    // Coming onto the stage (follow the screen, centre, show the initial screen) or leaving it.
    virtual void _stageHandler(platform::events::Event& event);
    virtual void _doCloseWindow();
    virtual void _redraw();

    bool _persistent = false;

private:
    void cameOntoStage();
    // Replaces a background that is not of the class; returns it.
    UISprite* background(UISprite*& current, const GraphicClass& skin, std::size_t index);

    views::ViewExtended* _parentView;
    const views::ScreenContext* _context;
    Windows* _manager = nullptr;
    std::string _id;
    bool _opened = false;
    std::shared_ptr<WindowSettings> _settings;
    UISprite* _bodyBg = nullptr;
    UISprite* _headerBg = nullptr;
    platform::display::TextField* _titleField = nullptr;
    views::Views* _contents = nullptr;
    platform::Value _returnValue;
    bool _closeForced = false;
    geom::Size _size;
    platform::events::Subscription _screenResized;
    platform::runtime::Handle _closeWait;
};

// A window class as a value, made with (screen, id, settings, manager).
using WindowClass = ClassOf<Window, views::ViewExtended&, const std::string&, std::shared_ptr<WindowSettings>, Windows&>;

}  // namespace base::ui::windows
