#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/KeptNode.h"
#include "base/ui/TouchSurfaceOffset.h"
#include "platform/display/Point.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Handle.h"
#include "ui/views/UIModule.h"

class AppSharingClick;
class AppSharingClip;
class AppSharingMouse;

namespace base::net {
class NetStreamBase;
}
namespace base::stageVideo {
class StageVideoManager;
}
namespace base::ui {
class TouchSurface;
class TouchSurfaceEvent;
}  // namespace base::ui
namespace core::sync::module::appSharing {
class AppSharing;
class AppSharingCursorEvent;
}  // namespace core::sync::module::appSharing
namespace core::sync::module::users {
class IUser;
}
namespace platform::display {
class Bitmap;
class DisplayObject;
class Video;
}  // namespace platform::display
namespace base::xml {
class TextsXML;
}
namespace ui::views {
class UIModuleStatus;
class ViewBackground;
}

namespace ui::views::Sync::appSharing {

class AppSharingLaser;
class cursorKSS;

// What another participant shares, fitted into the content area under the session's top bar: a
// status panel while the share starts or after it failed, the share's video (always the lowest
// layer) zoomed and panned by the session's touch surface, a toast at each change of the share,
// and over the video the sharer's cursor, its click and action badge, and the laser.
//
// The viewer follows the application-sharing model and never talks to a server. It is active
// from the model's "Activating" until its stream fails or the share ends; it tells the session
// screen through its own AppSharingModuleEvents, which switch the content layers. An "Activated"
// of the model while its share runs (a retry or a reconnection) shows the new stream and makes
// an idle viewer active again; one after the share ended is ignored.
//
// Geometry: s is the displayed scale; the fit scale is the smaller ratio of area to share (at
// least 0.01), with s at least 0.1 while fitted. A share smaller than the area is centred, a
// larger one pans until its edge meets the area's; during a gesture it may go until a tenth of the
// area still shows it, and springs back at the end. Outside gestures the displayed scale and the
// pan go back into the touch surface, from which the next gesture starts.
class AppSharingModule : public UIModule {
public:
    static constexpr const char* MODULESTATUS_LOADING = "Module.Loading";
    static constexpr const char* MODULESTATUS_ERROR = "Module.Error";
    // The badge's box, its gap from the cursor and where it goes near the right or bottom edge.
    static constexpr double kBadgeGap = 10;
    static constexpr double kBadgeBackX = 26;
    static constexpr double kBadgeBackY = 37;
    // Seconds a cursor or laser move takes.
    static constexpr double kMoveSeconds = 0.06;

    // `texts` (none: empty texts) and `background` (none: left alone) are the session's.
    AppSharingModule(std::optional<base::geom::Size> size, core::sync::module::appSharing::AppSharing& manager,
                     base::ui::TouchSurface& touchSurface, base::stageVideo::StageVideoManager& stageVideoManager,
                     base::xml::TextsXML* texts, ViewBackground* background);
    ~AppSharingModule() override;
    AppSharingModule(const AppSharingModule&) = delete;
    AppSharingModule& operator=(const AppSharingModule&) = delete;

    [[nodiscard]] bool isActive() const { return _isActive; }
    [[nodiscard]] const base::ui::TouchSurfaceOffset& offset() const { return _offset; }
    [[nodiscard]] base::stageVideo::StageVideoManager* stageVideoManager() const { return _stageVideoManager; }
    void setStageVideoManager(base::stageVideo::StageVideoManager& manager) { _stageVideoManager = &manager; }

    using UIModule::setSize;
    void setSize(double width, double height) override;
    // Takes a clip whose animation ended off the display.
    void onAssetAnimEnded(platform::display::DisplayObject& clip);
    void unload() override;

    // The parts, whether on the display or not (none once unloaded, and the bitmap cursor before
    // the first cursor image).
    [[nodiscard]] platform::display::Video* video() const { return _video.get(); }
    [[nodiscard]] UIModuleStatus* status() const { return _status.get(); }
    // The status shown, empty while the panel is hidden.
    [[nodiscard]] const std::string& statusShown() const { return _statusShown; }
    [[nodiscard]] platform::display::Bitmap* bitmapCursor() const { return _bitmapCursor.get(); }
    [[nodiscard]] cursorKSS* appletCursor() const { return _appletCursor.get(); }
    [[nodiscard]] AppSharingMouse* mouseClip() const { return _mouseClip.get(); }
    [[nodiscard]] AppSharingClick* clickClip() const { return _clickClip.get(); }
    [[nodiscard]] AppSharingLaser* laserClip() const { return _laserClip.get(); }
    [[nodiscard]] bool laserActive() const { return _laserActive; }
    // The scale of the last fit.
    [[nodiscard]] double displayedScale() const { return _displayedScale; }
    // Whether a part is a child of the viewer now.
    [[nodiscard]] bool shows(const platform::display::DisplayObject* part) const;

private:
    // What the viewer keeps of a cursor shape: the event's record lives for the dispatch only.
    struct CursorRecord {
        std::string id;
        platform::display::Point hotSpot;
        double width = 0;
        double height = 0;
    };

    void onManagerEvent(const std::string& type);
    void onActivating();
    void onActivated();
    void onManagerDeactivated();
    void onActivationError();
    void onCursorEvent(core::sync::module::appSharing::AppSharingCursorEvent& e);
    void onTouch(base::ui::TouchSurfaceEvent& e);
    void followTouch(bool on);

    void showStatus(const char* status);
    void hideStatus();
    void _deactivate();
    void _resize(bool inProgress = false, bool ending = false);
    void attachStream();
    void detachStream();

    void _cursorAction(std::uint32_t action);
    void removeCursor();
    void clearOverlays();
    // The remote cursor of the share's mode, or none.
    [[nodiscard]] platform::display::DisplayObject* currentCursor() const;
    [[nodiscard]] platform::display::Point cursorPoint() const;
    [[nodiscard]] platform::display::Point videoCorner() const;
    void placeCursor(bool animate);
    void placeLaser(bool animate);
    void place(platform::display::DisplayObject& node, platform::display::Point p, bool animate,
               platform::runtime::Handle& tween);
    void stopClip(AppSharingClip* clip);

    // The toast of a share's change; `user` and `publisher` fill "%user%" and "%publisher%".
    void notify(std::string_view key, core::sync::module::users::IUser* pictured,
                core::sync::module::users::IUser* user, core::sync::module::users::IUser* publisher);
    [[nodiscard]] std::string nameOf(const core::sync::module::users::IUser* user) const;
    [[nodiscard]] std::string text(std::string_view key) const;
    // Fires one of the viewer's events to its listeners; false when a listener destroyed it.
    bool send(const char* type);

    core::sync::module::appSharing::AppSharing* _manager;
    base::ui::TouchSurface* _touchSurface;
    base::stageVideo::StageVideoManager* _stageVideoManager;
    base::xml::TextsXML* _texts;
    ViewBackground* _background;
    bool _isActive = false;
    // Between the model's "Activating" and its "Deactivated".
    bool _inShare = false;
    // The share's "start" toast was shown.
    bool _startTold = false;
    base::ui::KeptNode<platform::display::Video> _video;
    platform::events::Weak<base::net::NetStreamBase> _attached;
    base::ui::KeptNode<UIModuleStatus> _status;
    std::string _statusShown;
    base::ui::TouchSurfaceOffset _offset;
    double _displayedScale = 1;

    platform::display::Point _cursorPosition;
    platform::display::Point _laserPosition;
    std::optional<CursorRecord> _cursorRecord;
    base::ui::KeptNode<platform::display::Bitmap> _bitmapCursor;
    base::ui::KeptNode<cursorKSS> _appletCursor;
    base::ui::KeptNode<AppSharingMouse> _mouseClip;
    base::ui::KeptNode<AppSharingClick> _clickClip;
    base::ui::KeptNode<AppSharingLaser> _laserClip;
    bool _laserActive = false;
    platform::runtime::Handle _cursorTween;
    platform::runtime::Handle _laserTween;

    base::log::ConsoleChannelORU _log{"ApplicationSharingModule"};
    // The touch surface's gestures, while a share shows.
    platform::events::Lifetime _touchLifetime;
    // The model's state and cursor events.
    platform::events::Lifetime _managerLifetime;
};

}  // namespace ui::views::Sync::appSharing
