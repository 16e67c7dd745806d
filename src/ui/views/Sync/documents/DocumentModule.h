#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geom/RectSize.h"
#include "base/geom/Rectangle.h"
#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "base/ui/KeptNode.h"
#include "base/ui/TouchSurfaceOffset.h"
#include "base/ui/UIStyle.h"
#include "base/ui/mediaPlayer/MediaPlayer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/events/Subscription.h"
#include "platform/http/HttpRequest.h"
#include "platform/value/Value.h"
#include "ui/views/UIModule.h"
#include "ui/views/UIModuleStatus.h"

namespace base::net {
class RTMPConnection;
}
namespace base::local {
class ILocalCache;
}
namespace base::ui {
class TouchSurface;
}
namespace base::ui {
class TouchSurfaceEvent;
}
namespace base::xml {
class TextsXML;
}

namespace core::sync::module::documents {
class Document;
class DocumentLoader;
class Documents;
class DocumentsEvent;
}  // namespace core::sync::module::documents
namespace ui::views {
class ViewBackground;
}
namespace ui::views::Sync {
class WelcomeScreen;
}

namespace ui::views::Sync::documents {

class WhiteBoard_bg;

// What the viewer reads of the session besides its model: the texts, the run's file cache, the
// application background it darkens under a status, the activity's title and welcome image, and
// the two session headers, read again at each request (none when they cannot be read).
struct DocumentModuleSession {
    base::xml::TextsXML* texts = nullptr;
    base::local::ILocalCache* fileCache = nullptr;
    ViewBackground* background = nullptr;
    std::string title;
    std::string welcomeImage;
    std::function<std::optional<std::string>()> token;
    std::function<std::optional<std::string>()> sessionId;
    // The main connection: media documents play over it, their state is asked and told on it.
    base::net::RTMPConnection* connection = nullptr;
    // Hardware video planes for the media player; none: the video is drawn in the display list.
    base::stageVideo::StageVideoManager* stageVideoManager = nullptr;
    // Makes the media player (a plain one when not given).
    std::function<std::unique_ptr<base::ui::mediaPlayer::MediaPlayer>(const base::geom::Size&, base::net::RTMPConnection*,
                                                                      base::ui::Styles)>
        makePlayer;
};

// The document viewer: what the presenter has put on stage, in the content area. It follows the
// documents model and shows the active document while it is active: a downloaded page, the
// whiteboard's page, or for the placeholder shown while nothing is shared the welcome screen (or
// a welcome status). A status block stands in while a page loads or when it cannot be shown.
// Each change is told as a DocumentModuleEvent, only to types somebody listens to.
//
// Pages come through one DocumentLoader over the run's file cache: a page seen before (a page
// turned back to, a presentation step, a new activation) is decoded from the cache. A take-off
// only stops listening to a download under way; its late answer is cached but never shown, and
// a newer load supersedes it.
class DocumentModule : public UIModule {
public:
    static constexpr std::uint32_t STATUS_EMPTY = 0, STATUS_LOADED = 1, STATUS_LOADING = 2, STATUS_ERROR = 3;
    // A decoded answer shorter than this is the server's stand-in for a page not available yet.
    static constexpr std::uint64_t kNotAvailableBelow = 50;
    static constexpr double kMinWidth = 75, kMinHeight = 50;
    static constexpr double kMinScale = 0.01;

    DocumentModule(core::sync::module::documents::Documents& manager, base::ui::TouchSurface& touchSurface,
                   std::string fileURLPrefix, std::optional<base::geom::Size> size, std::string serverURL,
                   DocumentModuleSession session);
    ~DocumentModule() override;

    void activate();
    void deactivate();
    using UIModule::setSize;
    void setSize(double width, double height) override;
    void unload() override;

    [[nodiscard]] std::uint32_t status() const { return _status; }
    [[nodiscard]] core::sync::module::documents::Document* doc() const { return _doc; }
    [[nodiscard]] bool active() const { return _active; }
    [[nodiscard]] bool zoomable() const { return _zoomable; }
    [[nodiscard]] const std::string& serverURL() const { return _serverURL; }

    [[nodiscard]] const base::geom::Size& docSize() const { return _docSize; }
    [[nodiscard]] const base::geom::Size& minDocSize() const { return _minDocSize; }
    [[nodiscard]] const base::ui::TouchSurfaceOffset& offset() const { return _offset; }
    [[nodiscard]] const base::geom::Rectangle& docPosition() const { return _docPosition; }
    [[nodiscard]] const base::geom::RectSize& docVisibleArea() const { return _docVisibleArea; }

    // The annotations drawn at `factor` of the page's natural size, drawn onto the gesture's
    // snapshot when there is one; the bitmap is freed in every case.
    void mergeBoardBitmap(std::unique_ptr<platform::display::BitmapData> bitmap, double factor = 1);

    // The request of a page or of the welcome image: POST without body, with the session headers
    // when all three can be read.
    [[nodiscard]] platform::http::HttpRequest documentRequest(std::string url) const;
    // The address of a document's current page; throws std::invalid_argument for an empty file or
    // one holding a control character.
    [[nodiscard]] std::string pageURL(const core::sync::module::documents::Document& document) const;
    // The welcome image's address: the location itself when it holds "//", else under the prefix.
    [[nodiscard]] std::string welcomeURL() const;

    // Parts shown, for the session screen and tests.
    [[nodiscard]] UIModuleStatus* statusBlock() const { return _statusBlock.get(); }
    [[nodiscard]] bool statusShown() const;
    [[nodiscard]] WelcomeScreen* welcomeScreen() const { return _welcome.get(); }
    [[nodiscard]] core::sync::module::documents::DocumentLoader* pageLoader() const { return _loader.get(); }
    [[nodiscard]] WhiteBoard_bg* whiteboardBackground() const { return _whiteboard.get(); }
    [[nodiscard]] platform::display::Shape* pageMask() const { return _pageMask.get(); }
    [[nodiscard]] platform::display::Shape* pageBackground() const { return _pageBackground.get(); }
    // The picture moved instead of the page during a drag or pinch, or null.
    [[nodiscard]] platform::display::Bitmap* snapshot() const { return _snapshot.get(); }
    // The snapshot's pixels per natural pixel: below 1 only for a page beyond the bitmap limits.
    [[nodiscard]] double snapshotFactor() const { return _snapshotFactor; }
    [[nodiscard]] bool gestureUnderWay() const { return _gesture; }
    // Made for the first media document, kept for the viewer's life; null before.
    [[nodiscard]] base::ui::mediaPlayer::MediaPlayer* mediaPlayer() const { return _player.get(); }
    [[nodiscard]] bool mediaAnswerPending() const { return _pendingAnswer; }
    // Within this many seconds of the presenter's time a paused medium resumes instead of seeking.
    static constexpr double kQuickStartBuffer = 2;
    // The shown status's name ("Document.Loading"…), or empty.
    [[nodiscard]] const std::string& statusName() const { return _statusName; }

private:
    enum class Kind { Multimedia, Splash, Whiteboard, Page };
    [[nodiscard]] static Kind kindOf(const core::sync::module::documents::Document& document);

    void _onManagerDocumentActived(core::sync::module::documents::DocumentsEvent& e);
    void _onManagerDocumentUpdated();
    void _activateDocument();
    void _loadDocument();
    void _unloadDocument();
    void _onLoaded(const std::string& eventType);
    void _onLoadIOError(const std::string& text, int httpStatus);
    // A full layout, a step of a drag or pinch, or its end.
    enum class Layout { Full, Step, End };
    void _resize(Layout mode = Layout::Full);
    void _touchSurfaceHandler(base::ui::TouchSurfaceEvent& e, bool quickZoom, bool pinch);
    void beginGesture();
    // Puts the page back in place of the snapshot; `restore` false at a take-off.
    void endGesture(bool restore);
    void _createContentBitmap();
    void freeSnapshot();
    void _onMediaDocumentEvent(const std::vector<platform::Value>& params);
    void _initMediaPlayer(bool autoplay = false, double start = -2);
    void _mediaPlayerHandler(const std::string& type);
    [[nodiscard]] bool isAudio() const;
    [[nodiscard]] platform::display::DisplayObject* shownPage() const;

    void follow(core::sync::module::documents::Document* document);
    void listenToLoader();
    void stopListeningToLoader();
    void _showStatus(const char* name);
    void hideStatus();
    void showWelcomeScreen();
    void hideWelcomeScreen();
    void redrawPageLayers();
    // Fires the type when somebody listens; false when the viewer went away meanwhile.
    bool send(const char* type);

    core::sync::module::documents::Documents* _manager;
    base::ui::TouchSurface* _touchSurface;
    std::string _fileURLPrefix;
    std::string _serverURL;
    DocumentModuleSession _session;

    std::uint32_t _status = STATUS_EMPTY;
    core::sync::module::documents::Document* _doc = nullptr;
    bool _active = false;
    bool _zoomable = false;
    bool _firstDocument = true;
    std::string _statusName;

    base::geom::Size _docSize;
    base::geom::Size _minDocSize{kMinWidth, kMinHeight};
    base::ui::TouchSurfaceOffset _offset;
    base::geom::Rectangle _docPosition;
    base::geom::RectSize _docVisibleArea;
    bool _gesture = false;
    double _snapshotFactor = 0;
    base::ui::KeptNode<platform::display::Bitmap> _snapshot;
    base::ui::KeptNode<base::ui::mediaPlayer::MediaPlayer> _player;
    bool _pendingAnswer = false;

    base::ui::KeptNode<platform::display::Shape> _pageBackground;
    base::ui::KeptNode<core::sync::module::documents::DocumentLoader> _loader;
    base::ui::KeptNode<WhiteBoard_bg> _whiteboard;
    base::ui::KeptNode<platform::display::Shape> _pageMask;
    base::ui::KeptNode<UIModuleStatus> _statusBlock;
    base::ui::KeptNode<WelcomeScreen> _welcome;

    platform::events::Subscription _docFollow;
    platform::events::Lifetime _loaderListening;
    platform::events::Lifetime _touchListening;
    base::log::ConsoleChannelORU _log{"DocumentUI"};
};

}  // namespace ui::views::Sync::documents
