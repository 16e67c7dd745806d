#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/mobile/ViewMobile.h"
#include "platform/display/Sprite.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Handle.h"

namespace platform::display {
class DisplayObject;
class Sprite;
}  // namespace platform::display
namespace platform::events {
class Event;
}
namespace base::ui::windows {
class Window;
}
namespace base::ui {
class TouchSurface;
class UISprite;
}
namespace core::sync {
class KelSync;
}
namespace ui::buttons {
class ButtonIcon;
class ButtonNavigation;
class ButtonTab;
}
namespace ui::views::Sync {
class ConnectionStatus;
class SoundIntercom;
}
namespace ui::views::Sync::participants {
class ChatMessageCount;
class ParticipantsModule;
}

namespace ui::views {

// The sizes of the session screen's top bar.
struct ViewCommunicationStyle {
    double barHeight = 44;      // times the native scale
    double quitWidth = 76;      // times the native scale, growing with the label
    double quitHeight = 30;     // times the native scale
    double quitMargin = 5;      // right of the quit button
    double iconWidth = 76;      // the icon buttons and the tab
    double buttonSpace = 20;    // between the bar's buttons
    double buttonTop = 2;
    std::uint32_t barColor = 0x14202B;
    std::uint32_t barLineColor = 0x2E4254;
};

// The live-session screen: a top bar (connection LED, information button, participants tab on the
// left; quit button and, by room type and entry role, the camera, microphone and state buttons on
// the right) over the content area, whose layers lie bottom-up as Layer lists them, and the
// participants column under the bar, which holds the participants panel: built at the tab's first
// selection, hidden with the tab, and dropped at a connection loss (ViewCommunicationParticipants.cpp).
//
// Each content module has a mount function of its own (in ViewCommunication<Module>.cpp), called
// once by the constructor in the order of Layer (the touch surface first, then documents, board,
// cameras, application sharing, then the poll's vote window). A mount function makes its module,
// adds it to its layer (`layer(Layer::…)`) and subscribes into `lifetime()`; it reads
// the controller with `sync()` (none in a stand-in session: mount nothing then), the module area
// with `moduleArea()` and the shared `touchSurface()`. At each layout the host places the layers
// at (0, bar height) and gives every UIModule of the document and application-sharing layers the
// module area; a module with other needs subscribes to ViewEvent::RESIZED in its mount function.
// Once the modules exist the host connects the activity shared object, then the chat one, and
// again at each "KelSync.Ready".
//
// The teardown first releases the screen's lifetime (every subscription, timer and tween) and
// marks the screen as going, so that what the modules fire while they unload reaches nothing;
// then it unloads the modules (documents, touch surface, board, cameras, application sharing,
// participants panel), then the top bar and the rest.
class ViewCommunication : public base::ui::mobile::ViewMobile {
public:
    using Style = ViewCommunicationStyle;
    static constexpr Style kStyle{};

    // The content layers, bottom-up.
    enum class Layer : std::size_t { AppSharing, Documents, Board, Touch, Cameras };
    static constexpr std::size_t kLayers = 5;

    static constexpr const char* kQuitWindow = "quit";

    ViewCommunication(base::ui::views::Views& manager, const std::string& id,
                      base::ui::views::ViewSettingsPtr settings);
    ~ViewCommunication() override;

    void unload() override;

    [[nodiscard]] buttons::ButtonNavigation* quitButton() const { return _quitButton; }
    [[nodiscard]] base::ui::UISprite* topBar() const { return _header; }
    [[nodiscard]] Sync::ConnectionStatus* connectionStatus() const { return _connectionStatus; }
    [[nodiscard]] buttons::ButtonIcon* infoButton() const { return _infoButton; }
    [[nodiscard]] buttons::ButtonIcon* cameraButton() const { return _cameraButton; }
    [[nodiscard]] buttons::ButtonIcon* microphoneButton() const { return _microphoneButton; }
    [[nodiscard]] buttons::ButtonIcon* stateButton() const { return _stateButton; }
    [[nodiscard]] buttons::ButtonTab* participantsButton() const { return _participantsButton; }
    [[nodiscard]] double barHeight() const;
    // The screen's size less the top bar.
    [[nodiscard]] base::geom::Size moduleArea() const;
    // A content layer's container, named "<layer>Layer"; none once unloaded.
    [[nodiscard]] platform::display::Sprite* layer(Layer which) const { return _layers[std::size_t(which)]; }
    // The participants column ("sideColumn"), above the content layers, under the top bar; shown
    // while the participants tab is selected.
    [[nodiscard]] platform::display::Sprite* sideColumn() const { return _side; }
    [[nodiscard]] base::ui::TouchSurface* touchSurface() const { return _touch; }
    // The running controller; none in a session without one.
    [[nodiscard]] core::sync::KelSync* sync() const { return _sync; }
    // What the mount functions subscribe into: released first at teardown.
    [[nodiscard]] platform::events::Lifetime& lifetime() { return _lifetime; }
    [[nodiscard]] static const char* layerName(Layer which);
    // The first module of type T in a layer; none when the layer holds none.
    template <class T>
    [[nodiscard]] T* moduleIn(Layer which) const {
        platform::display::Sprite* l = layer(which);
        if (!l) return nullptr;
        for (std::size_t i = 0; i < l->numChildren(); ++i)
            if (auto* found = dynamic_cast<T*>(&l->getChildAt(i))) return found;
        return nullptr;
    }
    [[nodiscard]] bool tearingDown() const { return _tearingDown; }

    // The layer switch: the listed layers show, in their fixed order at the bottom of the screen,
    // the others are hidden; in video-meeting mode only the camera strip can show.
    void showModules(std::initializer_list<Layer> shown);
    [[nodiscard]] bool layerShown(Layer which) const;

    // A pop message (ViewMessage in a pop-over) pointing at `target`, closing the other pop-ups
    // first (animated) unless told otherwise; 350 × 50 scaled unless a size is given. The text is
    // HTML: escape data in it.
    base::ui::windows::Window& showPopMessage(const std::string& htmlMessage, platform::display::DisplayObject& target,
                                              std::optional<std::string> id = std::nullopt,
                                              std::optional<base::geom::Size> size = std::nullopt,
                                              std::uint32_t duration = 5000, bool closeOthers = true);
    // The icon rules of the bar's device buttons (nothing without the button; the icon changes
    // only when it differs).
    void updateCameraIcon();
    void updateMicrophoneIcon();

    // Top-bar buttons
    // The audio-mode choice, alone, over the microphone button (else the information button).
    void openAudioChoice();
    // The intercom bell, made at the first intercom call; none before.
    [[nodiscard]] Sync::SoundIntercom* messageBell() const { return _messageBell; }
    [[nodiscard]] bool connectionProblemPending() const {
        return !_tearingDown && _connectionProblemTimer && _connectionProblemTimer->active();
    }

private:
    void setUpButtons();
    void startAudio();
    void infoButtonHandler(bool selected);
    void microphoneButtonHandler(bool selected);
    void togglePop(buttons::ButtonIcon& button, bool selected, const char* id);
    [[nodiscard]] bool audioChoiceFirst() const;
    void onConnectionStatus();
    void onConnectionProblem();
    void onOwnStream(const char* code);
    void ringBell();
    void updateStateButton();
    // Both held by the lifetime.
    platform::runtime::Handle* _connectionProblemTimer = nullptr;
    Sync::SoundIntercom* _messageBell = nullptr;
    bool _connectionProblemShown = false;
    // (end of the top-bar buttons)

    // One a module; each in its own file.
    void mountDocuments();
    void mountBoard();
    void mountCameras();
    void mountAppSharing();
    void mountSurvey();
    void mountParticipantsBadge();
    void followChat();
    void updateUnreadBadge();
    Sync::participants::ParticipantsModule* buildParticipants();
    void dropParticipants();

    void buildTopBar();
    void followContent();
    void enter();
    void connectSharedObjects();
    void armFirstSync();
    void onConnectionLost();
    void showParticipants(bool shown);
    void quitRequest(bool fromInvitation);
    void openQuit(base::ui::views::ViewSettingsPtr settings);
    void openDisconnection(const char* action);
    void restoreContent();
    void layout();
    [[nodiscard]] bool videoMeeting() const;
    [[nodiscard]] double scale() const;

    // Modes and notifications (ViewCommunicationModes.cpp)
public:
    // When the screen was built, on the millisecond clock: right messages wait 2,000 ms from it.
    [[nodiscard]] std::int64_t enterTime() const { return _enterTime; }

private:
    void followModes();
    void onRightCamera();
    void onRightMicrophone();
    void showRightMessage(const char* id, bool right, platform::display::DisplayObject& target);
    void onVideoMeeting();
    void onMeetingWindowClosing(bool accepted);
    void onVideoSurveillance();
    void onPrivateMessage(const platform::events::Event& event);
    void notifyZoom(base::ui::TouchSurface& surface, const platform::events::Event& event);
    [[nodiscard]] bool afterGrace() const;
    [[nodiscard]] bool sharing() const;
    [[nodiscard]] bool audioDocument() const;
    std::int64_t _enterTime = 0;
    platform::events::Lifetime _modeWindows;

    core::sync::KelSync* _sync = nullptr;
    std::uint32_t _entryUserType = 1;
    base::ui::UISprite* _header = nullptr;
    Sync::ConnectionStatus* _connectionStatus = nullptr;
    buttons::ButtonNavigation* _quitButton = nullptr;
    buttons::ButtonTab* _participantsButton = nullptr;
    buttons::ButtonIcon* _infoButton = nullptr;
    buttons::ButtonIcon* _stateButton = nullptr;
    buttons::ButtonIcon* _cameraButton = nullptr;
    buttons::ButtonIcon* _microphoneButton = nullptr;
    std::array<platform::display::Sprite*, kLayers> _layers{};
    platform::display::Sprite* _side = nullptr;
    base::ui::TouchSurface* _touch = nullptr;
    platform::events::Lifetime _firstSync;
    Sync::participants::ParticipantsModule* _participants = nullptr;
    Sync::participants::ChatMessageCount* _badge = nullptr;
    platform::events::Lifetime _chatFollow;
    bool _silentTab = false;
    bool _tearingDown = false;
    base::log::ConsoleChannelORU _log{"ViewCommunication"};
};

}  // namespace ui::views
