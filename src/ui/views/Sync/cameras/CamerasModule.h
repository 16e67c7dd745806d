#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/geom/RectSize.h"
#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/events/Subscription.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Handle.h"
#include "ui/views/UIModule.h"

namespace base::ui {
class Button;
}
namespace base::ui::mobile::lists {
class ScrollList;
class ScrollListItemBaseRenderer;
}  // namespace base::ui::mobile::lists
namespace base::xml {
class TextsXML;
}
namespace core::sync::activity {
class IActivity;
}
namespace core::sync::config {
class MediaProfileConfig;
}
namespace core::sync::module::streams {
class StreamUser;
class Streams;
}  // namespace core::sync::module::streams
namespace platform::events {
class Event;
}

namespace ui::views::Sync::cameras {

class CameraItemUI;
namespace layouts {
class ScrollLayout;
}

// What the strip follows of the live session; the references stay valid until unload().
struct CamerasSession {
    core::sync::module::streams::Streams& streams;
    core::sync::activity::IActivity& activity;
    core::sync::config::MediaProfileConfig& mediaProfile;
    std::uint32_t myUserID = 0;
    // The language texts; none shows the warning band without text.
    base::xml::TextsXML* texts = nullptr;
};

// The camera strip of the live session: a band of camera tiles along the bottom of the content
// area, one for each user stream with video (the local camera included), the newest at the left,
// with a button at the right end that collapses and expands it. A double tap zooms a tile to the
// whole content area. Only the tiles inside the strip's visible window of an expanded strip
// receive video.
//
// The tiles stand in one container, the strip list's only row, which scrolls as a whole. Its
// content width is n × w' of the last layout (n tiles of width w'), handed to the list as the
// difference from what it had. The tile list keeps arrival order, oldest first; the zoomed tile is
// never in it and is the module's bottom child.
//
// In video surveillance mode only the local user's, the animator's and presenters' streams get a
// tile; the rule is applied again whenever the mode or the animator changes.
class CamerasModule : public UIModule {
public:
    CamerasModule(const base::geom::Size& size, const base::geom::RectSize& rollerSize, CamerasSession session);
    ~CamerasModule() override;

    void setSizes(const base::geom::Size& size, const base::geom::RectSize& rollerSize);
    void resizeElements(bool camSizeChanged = false);
    // That user's tile, else the oldest tile when nothing is zoomed.
    void zoom(std::int32_t userID = -1);
    void unzoom();

    [[nodiscard]] bool zoomLocked() const { return _zoomLocked; }
    void setZoomLocked(bool locked) { _zoomLocked = locked; }
    [[nodiscard]] bool zoomed() const { return _zoomedCamera != nullptr; }
    [[nodiscard]] CameraItemUI* zoomedCamera() const { return _zoomedCamera; }
    [[nodiscard]] bool collapsed() const { return _collapsed; }
    [[nodiscard]] const base::geom::RectSize& rollerSize() const { return _rollerSize; }
    [[nodiscard]] std::size_t length() const { return _cameras.size(); }
    // Oldest first.
    [[nodiscard]] const std::vector<CameraItemUI*>& cameras() const { return _cameras; }
    // The tile of a stream, in the strip or zoomed.
    [[nodiscard]] CameraItemUI* cameraOf(const core::sync::module::streams::StreamUser& stream) const;

    // What the tiles read.
    [[nodiscard]] core::sync::module::streams::Streams& streams() const { return _session.streams; }
    [[nodiscard]] const std::string& unsupportedText() const { return _unsupportedText; }

    // The parts, for the session screen and tests.
    [[nodiscard]] base::ui::mobile::lists::ScrollList& scrollList() const { return *_scrollList; }
    [[nodiscard]] base::ui::Button& collapseButton() const { return *_collapseBtn; }
    // Whether the list and the button are on the module.
    [[nodiscard]] bool stripShown() const;
    [[nodiscard]] bool buttonShown() const;
    // The x of the tiles inside the list's row, and the content width handed to the list.
    [[nodiscard]] double containerX() const;
    [[nodiscard]] std::uint32_t contentWidth() const { return _contentWidth; }
    // The camera resolution the tiles take: the profile's current one, else its first, else 4:3.
    [[nodiscard]] base::geom::Size resolution() const;

    void unload() override;

private:
    void onStreamStatus(platform::events::Event& event);
    void onAnimatorChanged(platform::events::Event& event);
    void onScroll();
    void onCollapseClick();
    void onAddedToStage();
    [[nodiscard]] bool passesFilter(const core::sync::module::streams::StreamUser& stream) const;
    // Removes the tiles that no longer pass and adds those of remembered streams that pass again.
    void refilter();
    void addCamera(core::sync::module::streams::StreamUser& stream);
    void removeCamera(const core::sync::module::streams::StreamUser& stream);
    void refreshLayout();
    void updateVisibility();
    void setContentWidth(std::uint32_t width);
    void fitZoomed();
    void zoomTile(CameraItemUI& tile);
    void unzoomTile();
    void onCameraZoom(CameraItemUI& tile);
    void highlightAnimator();
    void placeButton();
    void showStrip(bool on);
    // The list is back on the module.
    void listBack();
    // Appends the tile to the list (as the newest) and to the container.
    void appendTile(CameraItemUI& tile);
    void stopListAnimation();
    // False when a listener unloaded the module.
    bool dispatch(const char* type);
    [[nodiscard]] CameraItemUI* tileOfUser(std::int32_t userID) const;
    [[nodiscard]] double stripY() const;

    CamerasSession _session;
    base::geom::RectSize _rollerSize;
    std::string _unsupportedText;
    std::unique_ptr<layouts::ScrollLayout> _scrLayout;
    base::ui::mobile::lists::ScrollList* _scrollList = nullptr;
    std::unique_ptr<base::ui::mobile::lists::ScrollList> _spareList;
    base::ui::Button* _collapseBtn = nullptr;
    std::unique_ptr<base::ui::Button> _spareBtn;
    // The list's only row, held here until the module first reaches the stage.
    base::ui::mobile::lists::ScrollListItemBaseRenderer* _sp = nullptr;
    std::unique_ptr<base::ui::mobile::lists::ScrollListItemBaseRenderer> _spareSp;
    platform::display::Sprite* _tiles = nullptr;
    std::vector<CameraItemUI*> _cameras;
    // Streams that the surveillance filter kept out, for when they pass again.
    std::vector<platform::events::Weak<core::sync::module::streams::StreamUser>> _filtered;
    std::unordered_map<const CameraItemUI*, platform::events::Subscription> _zoomListeners;
    CameraItemUI* _zoomedCamera = nullptr;
    bool _collapsed = false;
    bool _zoomLocked = false;
    bool _onStage = false;
    bool _pendingRefresh = false;
    bool _unloading = false;
    unsigned _labelHeight;
    std::uint32_t _contentWidth = 0;
    platform::runtime::Handle _slide;
    base::log::ConsoleChannelORU _channel{"CamerasModule"};
};

}  // namespace ui::views::Sync::cameras
