#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/ViewMobile.h"

namespace platform::display {
class Sprite;
class TextField;
}  // namespace platform::display
namespace base::ui {
class TouchSurface;
}
namespace core::sync {
class KelSync;
}
namespace ui::buttons {
class ButtonLabel;
}

namespace ui::views {

// The sizes of the session screen's top bar.
struct ViewCommunicationStyle {
    double margin = 5;         // around the quit button, in the bar
    double buttonHeight = 34;  // times the native scale (the button scales it)
    double titleSize = 16;     // design points
    double titleRoom = 0.6;    // of the screen's width
    std::uint32_t barColor = 0x14202B;
    double barAlpha = 0.92;
    double sideWidth = 300;    // the right column, unscaled
};

// The live-session screen: a top bar (the session's title, the quit button that leaves through the
// shell with code 0) over the content area, whose layers lie bottom-up as Layer lists them, and a
// right column for the participants and the chat above them.
//
// Each content module has a mount function of its own (in ViewCommunication<Module>.cpp), called
// once by the constructor in the order of Layer (the touch surface first, then documents, board,
// cameras, application sharing, then the side column and the participants panel). A mount function makes its module, adds it
// to its layer (`layer(Layer::…)` or `sideColumn()`) and subscribes into `lifetime()`; it reads
// the controller with `sync()` (none in a stand-in session: mount nothing then), the module area
// with `moduleArea()` and the shared `touchSurface()`. At each layout the host places the layers
// at (0, bar height) and gives every UIModule of the document and application-sharing layers the
// module area; a module with other needs subscribes to ViewEvent::RESIZED in its mount function.
// Once the modules exist the host connects the activity shared object, then the chat one, and
// again at each "KelSync.Ready". The teardown releases the screen's subscriptions, then unloads
// the modules (documents, touch surface, board, cameras, application sharing, side column), then
// the top bar and the rest.
class ViewCommunication : public base::ui::mobile::ViewMobile {
public:
    using Style = ViewCommunicationStyle;
    static constexpr Style kStyle{};

    // The content layers, bottom-up.
    enum class Layer : std::size_t { AppSharing, Documents, Board, Touch, Cameras };
    static constexpr std::size_t kLayers = 5;

    ViewCommunication(base::ui::views::Views& manager, const std::string& id,
                      base::ui::views::ViewSettingsPtr settings);
    ~ViewCommunication() override;

    void unload() override;

    [[nodiscard]] platform::display::TextField* titleText() const { return _title; }
    [[nodiscard]] buttons::ButtonLabel* quitButton() const { return _quitBtn; }
    [[nodiscard]] platform::display::Sprite* topBar() const { return _bar; }
    [[nodiscard]] double barHeight() const;
    // The screen's size less the top bar.
    [[nodiscard]] base::geom::Size moduleArea() const;
    // A content layer's container, named "<layer>Layer"; none once unloaded.
    [[nodiscard]] platform::display::Sprite* layer(Layer which) const { return _layers[std::size_t(which)]; }
    // The right column ("sideColumn"), above the content layers, under the top bar.
    [[nodiscard]] platform::display::Sprite* sideColumn() const { return _side; }
    [[nodiscard]] base::ui::TouchSurface* touchSurface() const { return _touch; }
    // The running controller; none in a session without one.
    [[nodiscard]] core::sync::KelSync* sync() const { return _sync; }
    // What the mount functions subscribe into: released first at teardown.
    [[nodiscard]] platform::events::Lifetime& lifetime() { return _lifetime; }
    [[nodiscard]] static const char* layerName(Layer which);

private:
    // One a module; each in its own file.
    void mountDocuments();
    void mountBoard();
    void mountCameras();
    void mountAppSharing();
    void mountSideColumn();
    void mountParticipants();

    void connectSharedObjects();
    void layout();

    core::sync::KelSync* _sync = nullptr;
    platform::display::Sprite* _bar = nullptr;
    platform::display::TextField* _title = nullptr;
    buttons::ButtonLabel* _quitBtn = nullptr;
    std::array<platform::display::Sprite*, kLayers> _layers{};
    platform::display::Sprite* _side = nullptr;
    base::ui::TouchSurface* _touch = nullptr;
    base::log::ConsoleChannelORU _log{"ViewCommunication"};
};

}  // namespace ui::views
