#pragma once

#include <cstdint>
#include <memory>

#include "base/ui/KeptNode.h"
#include "base/ui/UISprite.h"
#include "base/ui/windows/WindowOpener.h"
#include "base/ui/windows/WindowOpenerSlideSettings.h"
#include "platform/display/Sprite.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Handle.h"

namespace base::ui::windows {

// The animated opener: the real window stays hidden while a picture of it moves, scales and
// fades. An opening waits two frames (the window lays itself out and draws first), then the
// picture comes from its start placement into the window's place while an invisible shield over
// that place takes the presses; the window shows when it ends. A closing starts at once and takes
// the picture from the window's place to its end placement; the window is then removed through
// the manager. One window is animated at a time: a new open or close first ends the running
// animation, which always ends complete (window shown, or removed).
class WindowOpenerSlide : public WindowOpener {
public:
    // A record of another kind than WindowOpenerSlideSettings animates with the slide's defaults.
    WindowOpenerSlide(Windows& windows, std::shared_ptr<WindowOpenerSettings> settings);
    ~WindowOpenerSlide() override;

    [[nodiscard]] const WindowOpenerSlideSettings& mySettings() const;
    // The directions in force (WindowOpenerSlideOptions constants).
    [[nodiscard]] std::uint32_t openDirection() const { return _openDirection; }
    [[nodiscard]] std::uint32_t closeDirection() const { return _closeDirection; }
    // The moving picture and the shield, while there are.
    [[nodiscard]] platform::display::Sprite* snapshot() const { return _snapshot.get(); }
    [[nodiscard]] UISprite* shield() const { return _shield.get() && _shield->parent() ? _shield.get() : nullptr; }

    void open(Window& window, const WindowOpenerOptions& options = WindowOpenerOptions()) override;
    void close(Window& window, bool forceUnload = false, const WindowOpenerOptions& options = WindowOpenerOptions()) override;
    void endAll() override;
    void unload() override;

private:
    void frame();
    void startOpening();
    void endOpening();
    void endClosing();
    // The window's picture at its place and size, on top of the manager's screen.
    void pictureOf(Window& window);
    void dropSnapshot();

    platform::events::Weak<Window> _window;
    KeptNode<platform::display::Sprite> _snapshot;
    KeptNode<UISprite> _shield;
    unsigned _frameCount = 0;
    bool _forceUnload = false;
    std::uint32_t _openDirection;
    std::uint32_t _closeDirection;
    platform::runtime::Handle _frames;
    platform::runtime::Handle _tween;
};

}  // namespace base::ui::windows
