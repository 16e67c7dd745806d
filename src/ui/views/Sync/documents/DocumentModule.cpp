/*
 * Puts the manager's active document on display as a page, a whiteboard, a media player or a
 * welcome screen, with a status block for loading, failure and the like. An activation stores the
 * document; while the module is active it goes on through _activateDocument and _loadDocument to
 * _onLoaded for pages and boards, or to _initMediaPlayer for media. _resize turns the shared
 * _offset into _docSize, _docPosition and _docVisibleArea, by which the page, its background, its
 * mask and the snapshot are placed. During a drag or pinch a bitmap stands in for the live page
 * until endGesture brings the page back. Listeners may unload the module while it sends an event,
 * which is why send reports whether the caller can go on.
 */
#include "ui/views/Sync/documents/DocumentModule.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/app/App.h"
#include "base/html/HTMLTools.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/net/NetCallEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/ui/mediaPlayer/EMediaPlayerElementType.h"
#include "base/ui/mediaPlayer/MediaPlayerElement.h"
#include "base/ui/mediaPlayer/MediaPlayerEvent.h"
#include "base/ui/mediaPlayer/MediaPlayerIcons.h"
#include "base/utils/BitmapUtil.h"
#include "base/utils/URLHelper.h"
#include "base/xml/TextsXML.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentEvent.h"
#include "core/sync/module/documents/DocumentLoader.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/DocumentsEvent.h"
#include "core/sync/module/documents/EDocumentType.h"
#include "core/sync/module/documents/MultimediaDocument.h"
#include "platform/display/Bitmap.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/display/LoaderInfo.h"
#include "base/events/Events.h"
#include "ui/views/Sync/WelcomeScreen.h"
#include "ui/views/Sync/documents/DocumentArtwork.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"
#include "ui/views/ViewBackground.h"
#include "ui/views/activities/ActivityIndicator.h"

namespace ui::views::Sync::documents {

using core::sync::module::documents::Document;
using core::sync::module::documents::DocumentEvent;
using core::sync::module::documents::DocumentLoader;
using core::sync::module::documents::DocumentsEvent;
using core::sync::module::documents::EDocumentType;
using platform::display::LoadErrorEvent;
using platform::display::LoaderInfo;
using E = DocumentModuleEvent;

namespace {

// Status names for _showStatus, which compares them by content and keeps the current one in
// _statusName. A name other than the first three falls into its last branch, the "not available"
// status.
constexpr const char* kLoading = "Document.Loading";
constexpr const char* kSplash = "Document.Splash";
constexpr const char* kError = "Document.Error";
constexpr const char* kNotAvailable = "Document.NotAvailable";

// The file's segments percent-encoded, the slashes between them kept.
std::string encodedPath(std::string_view file) {
    // For "docs/x.swf" the loop escapes "docs", adds the slash and then escapes "x.swf". Where no
    // slash is left, find gives npos and min turns it into the end of the text. A slash at the
    // very end gives one more, empty segment, and empty input gives an empty result.
    std::string out;
    for (std::size_t from = 0; from <= file.size();) {
        const std::size_t end = std::min(file.find('/', from), file.size());
        out += base::utils::URLHelper::escapeText(file.substr(from, end - from));
        if (end < file.size()) out += '/';
        from = end + 1;
    }
    return out;
}

// Looks at bytes, so UTF-8 letters, whose bytes start at 0x80, pass. Without the unsigned cast
// they would be negative where char is signed and would count as below 0x20.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Scales a design size to the device and rounds it to whole pixels for a font tag: 30 at a scale
// of 1.5 gives "45", 20 at 1.33 gives 26.6 and so "27".
std::string fontSize(double designSize) { return std::to_string(int(designSize * base::app::App::nativeScale() + 0.5)); }

}  // namespace

// The layers, the loader and the status block are made here but not attached; they join the
// display once there is something to show. The whiteboard, the welcome screen and the player are
// made on first use.
DocumentModule::DocumentModule(core::sync::module::documents::Documents& manager,
                               base::ui::TouchSurface& touchSurface, std::string fileURLPrefix,
                               std::optional<base::geom::Size> size, std::string serverURL,
                               DocumentModuleSession session)
    : _manager(&manager),
      _touchSurface(&touchSurface),
      _fileURLPrefix(std::move(fileURLPrefix)),
      _serverURL(std::move(serverURL)),
      _session(std::move(session)) {
    // Comes before the status block is made, since that takes _size.
    if (size) UIModule::setSize(size->width(), size->height());
    _pageBackground = base::ui::KeptNode(std::make_unique<platform::display::Shape>());
    _pageMask = base::ui::KeptNode(std::make_unique<platform::display::Shape>());
    _loader = base::ui::KeptNode(std::make_unique<DocumentLoader>(_session.fileCache, _fileURLPrefix));
    _statusBlock = base::ui::KeptNode(std::make_unique<UIModuleStatus>(_size));
    // The subscriptions gathered in _lifetime end together when unload releases it.
    _lifetime += manager.subscribe(DocumentsEvent::DOCUMENT_ACTIVATED,
                                   [this](DocumentsEvent& e) { _onManagerDocumentActived(e); });
    // Without a connection no presenter's playback state arrives, and media documents are steered
    // locally.
    if (_session.connection)
        _lifetime += base::events::Events::subscribe(
            _session.connection, "receiveMediaDocEvent",
            [this](base::net::NetCallEvent& e) { _onMediaDocumentEvent(e.params()); });
    // The player's video plane shows with the player: it leaves the display with the viewer.
    _lifetime += subscribe(platform::display::DisplayObject::ADDED_TO_STAGE, [this](platform::events::Event& e) {
        // The target test limits this to the module's own arrival on the stage, and a player
        // without a medium stays off the display.
        if (e.target() == this && _player && _player->hasMedia()) _player.attachTo(*this);
    });
    _lifetime += subscribe(platform::display::DisplayObject::REMOVED_FROM_STAGE, [this](platform::events::Event& e) {
        if (e.target() == this && _player) _player.detach();
    });
    // The presenter's view zone is never applied: each user zooms and pans on their own, so
    // "documentViewChanged" is not followed.
    setMouseEnabled(false);
    // Touches stay off until _loadDocument turns them on for a media document.
    setMouseChildren(false);
}

DocumentModule::~DocumentModule() = default;

// The order of the tests matters: a media document is recognised by its type first, and a splash
// file comes before the board test, so a BOARD whose file holds "/splash.swf" is a Splash. The
// slash is part of the match, so a bare "splash.swf" is not one.
DocumentModule::Kind DocumentModule::kindOf(const Document& document) {
    if (document.type() == EDocumentType::MULTIMEDIA) return Kind::Multimedia;
    if (document.file().find("/splash.swf") != std::string::npos) return Kind::Splash;
    if (document.type() == EDocumentType::BOARD) return Kind::Whiteboard;
    return Kind::Page;
}

// Tells the caller whether it may go on. It is false when the module is unloaded before or during
// the event, or when fire returns false. Without a listener nothing can intervene, so the event is
// not even built and the result is true.
bool DocumentModule::send(const char* type) {
    if (unloaded()) return false;
    if (!hasEventListener(type)) return true;
    E e(type);
    return fire(e) && !unloaded();
}

// Tests the parent, because the block stays in its holder while it is off the display.
bool DocumentModule::statusShown() const { return _statusBlock && _statusBlock->parent() == this; }

// Drops the previous subscription first, so at most one document is followed; nullptr just ends
// the following.
void DocumentModule::follow(Document* document) {
    _docFollow = {};
    if (document)
        _docFollow = document->subscribe(DocumentEvent::STATE_CHANGED, [this] { _onManagerDocumentUpdated(); });
}

// ---- Following the model

void DocumentModule::_onManagerDocumentActived(DocumentsEvent& e) {
    try {
        Document* next = e.document();
        // An event without a document leaves the current one in place.
        if (!next) return;
        _log.info("Document activated: #" + next->id() + " (" + EDocumentType::toString(next->type()) + ")");
        if (_doc) {
            // The old document is let go of first, so that its state changes cannot start a load
            // while it is being taken off.
            follow(nullptr);
            _status = STATUS_EMPTY;
            _unloadDocument();
        }
        // An inactive module just remembers the document; activate() loads it later.
        _doc = next;
        if (_active) _activateDocument();
    } catch (...) {
        _log.catchError("onManagerDocumentActived");
        _showStatus(kError);
    }
}

// A state change such as a page turn reloads the whole document, because the page number is part
// of the request. Boards and pages are the kinds that subscribe to this, in _activateDocument.
void DocumentModule::_onManagerDocumentUpdated() {
    try {
        if (!_doc) return;
        _log.info("Document updated: #" + _doc->id() + " (" + EDocumentType::toString(_doc->type()) + "), page " +
                  std::to_string(_doc->page()) + "/" + std::to_string(_doc->pagesTotal()) + ", file: " + _doc->file());
        _loadDocument();
    } catch (...) {
        _log.catchError("onManagerDocumentUpdated");
    }
}

// ---- Activation

void DocumentModule::activate() {
    // A second call does nothing, so the touch listeners are not doubled.
    if (_active || unloaded()) return;
    _active = true;
    using base::ui::TouchSurfaceEvent;
    // The two flags passed on are quickZoom and pinch. A zoom changes scale and pan, a drag leaves
    // the scale alone, and a quick zoom is laid out in one go without a snapshot.
    _touchListening += _touchSurface->subscribe(
        TouchSurfaceEvent::ZOOM, [this](TouchSurfaceEvent& e) { _touchSurfaceHandler(e, false, true); });
    _touchListening += _touchSurface->subscribe(
        TouchSurfaceEvent::DRAG, [this](TouchSurfaceEvent& e) { _touchSurfaceHandler(e, false, false); });
    _touchListening += _touchSurface->subscribe(
        TouchSurfaceEvent::QUICK_ZOOM, [this](TouchSurfaceEvent& e) { _touchSurfaceHandler(e, true, true); });
    if (_doc) _activateDocument();
    // A status can have stayed on display while the module was inactive, so the background is set
    // to match it again.
    if (statusShown() && _session.background) _session.background->changeTo(ViewBackground::CONTENT, true);
}

void DocumentModule::deactivate() {
    if (!_active || unloaded()) return;
    // Cleared ahead of _unloadDocument, which resets the touch surface only while the module is
    // active.
    _active = false;
    _touchListening.release();
    // _doc itself is kept, so the next activate() loads the same document again.
    if (_doc) {
        follow(nullptr);
        _status = STATUS_EMPTY;
        _unloadDocument();
    }
    (void)send(E::HIDE);
}

void DocumentModule::_activateDocument() {
    // The welcome screen goes for any kind of document; the splash branch below brings it back if
    // it is wanted.
    hideWelcomeScreen();
    // hideWelcomeScreen sends an event, and a listener that unloads the module leaves _doc null.
    if (unloaded() || !_doc) return;
    switch (kindOf(*_doc)) {
    case Kind::Multimedia:
        hideStatus();
        // Set without waiting for a load event, since the player does its own loading;
        // _touchSurfaceHandler and _resize do their work only in this state.
        _status = STATUS_LOADED;
        _docSize = _doc->size();
        _loadDocument();
        break;
    case Kind::Splash:
        if (!_session.welcomeImage.empty()) {
            // Has to come before showWelcomeScreen: hiding the status makes the view zoomable,
            // showing the welcome screen takes that back.
            hideStatus();
            showWelcomeScreen();
        } else {
            _unloadDocument();
            // Without a welcome image the splash is a text status with the session's title.
            _showStatus(kSplash);
        }
        (void)send(E::SHOW);
        break;
    case Kind::Whiteboard:
    case Kind::Page:
        // Subscribed before the load, so that a change of state during the load starts it over
        // with the new page.
        follow(_doc);
        _loadDocument();
        break;
    }
    // Cleared by the first activation of whatever kind, so a media document that comes second
    // starts without asking for the presenter's state.
    _firstDocument = false;
}

// ---- Load, take-off and completion

void DocumentModule::_loadDocument() {
    try {
        // Listeners hear that the document goes before it is taken off. If one of them unloads the
        // module, or no document is left, nothing is loaded.
        if (!send(E::HIDE) || !send(E::NOT_ANNOTABLE) || !_doc) return;
        _unloadDocument();
        const Kind kind = kindOf(*_doc);
        // Only a media document's player has controls to touch.
        setMouseEnabled(kind == Kind::Multimedia);
        setMouseChildren(kind == Kind::Multimedia);
        if (kind == Kind::Whiteboard) {
            _log.info("Loading board " + _doc->id() + "...");
            // A board needs no request: its artwork is made on first use, and completion is called
            // directly with an empty event name.
            if (!_whiteboard) _whiteboard = base::ui::KeptNode(std::make_unique<WhiteBoard_bg>());
            _docSize = _doc->size();
            _onLoaded("");
        } else if (kind == Kind::Multimedia) {
            if (_firstDocument) {
                // The presenter's state comes back as "receiveMediaDocEvent"; the player waits.
                _pendingAnswer = true;
                // _onMediaDocumentEvent sees _pendingAnswer when the reply comes and makes the
                // player with the state and time received.
                if (_session.connection) _session.connection->call("requestMediaDocInfos");
            } else {
                _initMediaPlayer();
            }
        } else {
            // A page frees the board's artwork; the next board makes it anew.
            if (_whiteboard) _whiteboard.release()->unload();
            _docSize = _doc->size();
            listenToLoader();
            // Needed before load(): _onLoaded ignores events while the status is still LOADED from
            // the previous page.
            _status = STATUS_LOADING;
            _showStatus(kLoading);
            // pageURL throws for an empty or malformed file name, which ends in the error status
            // below.
            std::string url = pageURL(*_doc);
            _loader->load(documentRequest(std::move(url)));
        }
    } catch (...) {
        _log.catchError("loadDocument");
        _status = STATUS_ERROR;
        // Keeps late events of a load that failed to start from replacing the error status.
        stopListeningToLoader();
        _showStatus(kError);
    }
}

// Takes whatever is shown off the display but keeps the nodes in their holders for the next
// document. It is also called when nothing is shown, so the steps must bear absent parts.
void DocumentModule::_unloadDocument() {
    // The live page is not put back, since it is about to go.
    endGesture(false);
    // Zoom and pan do not carry over to the next document or page; the touch surface has its own
    // copy and is reset with it.
    _offset.reset();
    if (_active) _touchSurface->reset();
    // Comes before the content is dropped, so that events from the unloading do not reach
    // _onLoaded or _onLoadIOError.
    stopListeningToLoader();
    if (_status == STATUS_LOADING || _status == STATUS_LOADED) {
        try {
            _loader->unloadAndStop();
        } catch (...) {
            // The content goes in any case; a failure to drop it changes nothing shown.
        }
    }
    // The mask shape is shared by both kinds of page, so it is taken off both before it leaves the
    // display.
    _loader->setMask(nullptr);
    if (_whiteboard) _whiteboard->setMask(nullptr);
    _loader.detach();
    _pageMask.detach();
    if (_whiteboard) _whiteboard.detach();
    _pageBackground.detach();
    if (_player) {
        if (_player->hasMedia()) {
            (void)send(E::MEDIAPLAYER_INACTIVE);
            // The event goes out while the medium is still there; a listener that unloads the
            // module also takes the player away, hence the second look.
            if (unloaded() || !_player) return;
            _player->clearMedia();
        }
        _player.detach();
    }
}

void DocumentModule::listenToLoader() {
    // Drops listeners of an earlier load, so that one event is not handled twice.
    stopListeningToLoader();
    LoaderInfo& info = _loader->contentLoaderInfo();
    // Whichever of the two comes first completes the page; _onLoaded then stops listening, and its
    // status test turns away a second one.
    for (const char* type : {LoaderInfo::INIT, LoaderInfo::COMPLETE})
        _loaderListening += info.subscribe(type, [this](platform::events::Event& e) { _onLoaded(e.type()); });
    // IO errors are listened to on the loader as well as on its info; the first to arrive ends the
    // listening for both.
    _loaderListening += info.subscribe(LoadErrorEvent::IO_ERROR,
                                       [this](LoadErrorEvent& e) { _onLoadIOError(e.text(), e.httpStatus()); });
    for (const char* type : {LoadErrorEvent::IO_ERROR, LoadErrorEvent::SECURITY_ERROR})
        _loaderListening += _loader->subscribe(
            type, [this](LoadErrorEvent& e) { _onLoadIOError(e.type() + ": " + e.text(), e.httpStatus()); });
}

void DocumentModule::stopListeningToLoader() { _loaderListening.release(); }

void DocumentModule::_onLoaded(const std::string& eventType) {
    try {
        // Turns away a second completion and one that finds no document.
        if (_status == STATUS_LOADED || !_doc) return;
        _log.info("Document loaded (" + eventType + ")");
        _status = STATUS_LOADED;
        const bool board = kindOf(*_doc) == Kind::Whiteboard;
        platform::display::DisplayObject* page = board ? static_cast<platform::display::DisplayObject*>(_whiteboard.get())
                                                       : _loader.get();
        if (!board) {
            stopListeningToLoader();
            platform::display::Bitmap* content = _loader->content();
            const LoaderInfo& info = _loader->contentLoaderInfo();
            // The content may be absent; then there is nothing to scale and the size test below
            // still runs.
            if (content) {
                // A page wider than its record is brought down to the record's width.
                const double natural = info.width();
                // Content 1600 wide for a record of 800 gets 0.5, content 600 wide keeps 1.
                // _resize scales the loader by the record's size, so wider content would otherwise
                // come out too large.
                content->setScale(natural > _doc->width() ? _doc->width() / natural : 1.0);
            }
            // A reply shorter than kNotAvailableBelow bytes is taken as a missing page, and the
            // page is not attached.
            if (info.bytesTotal() < kNotAvailableBelow) {
                _showStatus(kNotAvailable);
                return;
            }
        }
        // Laid out before it is attached, so the page appears in its place. The layout sends an
        // event, so the module may be unloaded afterwards.
        _resize();
        if (unloaded()) return;
        // The background goes in ahead of the page, to lie beneath it.
        _pageBackground.attachTo(*this);
        if (board) _whiteboard.attachTo(*this);
        else _loader.attachTo(*this);
        _pageMask.attachTo(*this);
        page->setMask(_pageMask.get());
        // The loading status stays until the page is on display, so there is no empty moment
        // between them.
        hideStatus();
        if (!send(E::SHOW) || !send(E::ANNOTABLE)) return;
        stopListeningToLoader();
    } catch (...) {
        _log.catchError("onLoaded");
    }
}

void DocumentModule::_onLoadIOError(const std::string& text, int httpStatus) {
    // The document can be gone by now, so its file is read only if there is one.
    _log.error("IOErrorEvent on " + (_doc ? _doc->file() : std::string()) + ": " + text);
    _status = STATUS_ERROR;
    // Keeps a second report of the same failure from changing the status chosen here.
    stopListeningToLoader();
    // A page the server does not have is told apart from a failure.
    _showStatus(httpStatus == 404 ? kNotAvailable : kError);
}

// ---- Requests

std::string DocumentModule::pageURL(const Document& document) const {
    const std::string& file = document.file();
    // Both refusals are exceptions that _loadDocument catches, so no request goes out. The file
    // "docs/x.swf" at page 2 becomes the prefix followed by "docs/x.swf?p=2".
    if (file.empty()) throw std::invalid_argument("the document has no file");
    if (hasControlCharacter(file)) throw std::invalid_argument("the document's file holds a control character");
    return _fileURLPrefix + encodedPath(file) + "?p=" + std::to_string(document.page());
}

std::string DocumentModule::welcomeURL() const {
    const std::string& location = _session.welcomeImage;
    // A location holding "//" is taken as complete; one such as "img/a.png" gets the prefix.
    return location.find("//") != std::string::npos ? location : _fileURLPrefix + location;
}

// A POST with an empty body, used for pages and for the welcome image alike.
platform::http::HttpRequest DocumentModule::documentRequest(std::string url) const {
    platform::http::HttpRequest request = platform::http::HttpRequest::post(std::move(url), "");
    try {
        std::optional<std::string> token = _session.token ? _session.token() : std::nullopt;
        std::optional<std::string> sID = _session.sessionId ? _session.sessionId() : std::nullopt;
        // The three headers go together or not at all: if the token, the session id or the server
        // URL is missing, the request is sent without them.
        if (token && sID && !_serverURL.empty())
            request.headers = {{"token", *token}, {"sID", *sID}, {"Referer", _serverURL}};
    } catch (const std::exception& e) {
        // An exception from one of the session's callbacks costs the headers, not the page.
        _log.warn("page request without its headers: ", e.what());
    }
    return request;
}

// ---- Statuses and the welcome screen

void DocumentModule::_showStatus(const char* name) {
    // Replaces the text and icon of the single status block, then attaches it if it is not on
    // display yet. What lies beneath is left alone.
    if (unloaded() || !_statusBlock) return;
    base::xml::TextsXML* texts = _session.texts;
    auto text = [&](std::string_view key) { return texts ? texts->getHTMLText(key) : std::string(); };
    // Escaped because the block takes markup; a title with "<" would otherwise be read as a tag.
    // The session's title below is escaped for the same reason.
    const std::string docTitle = base::html::HTMLTools::escapeText(_doc ? _doc->title() : std::string());
    const std::string status(name);
    if (status == kLoading) {
        _statusBlock->setStatus("", text("views.viewCommunication.document.status.loading.prompt"),
                                base::ui::GraphicClass::of<activities::ActivityIndicator>());
        // The wheel turns only if the block's icon really is an indicator; hideStatus stops it
        // again.
        if (auto* wheel = dynamic_cast<activities::ActivityIndicator*>(_statusBlock->icon())) wheel->play();
    } else if (status == kSplash) {
        const std::string title = "<font size=\"" + fontSize(30) + "\"><b>" +
                                  text("views.viewCommunication.document.status.splash.title") +
                                  "</b></font><br><font size=\"" + fontSize(20) + "\"><b><u>" +
                                  base::html::HTMLTools::escapeText(_session.title) + "</u></b></font>";
        _statusBlock->setStatus(title, text("views.viewCommunication.document.status.splash.prompt"),
                                base::ui::GraphicClass::of<IconStatusWelcome>());
    } else if (status == kError) {
        _statusBlock->setStatus(docTitle, text("views.viewCommunication.document.status.error.prompt"),
                                base::ui::GraphicClass::of<IconStatusError>());
    } else {
        _statusBlock->setStatus(docTitle, text("views.viewCommunication.document.status.notAvailable.prompt"),
                                base::ui::GraphicClass::of<IconStatusError>());
    }
    _statusName = status;
    if (_session.background) _session.background->changeTo(ViewBackground::CONTENT, true);
    if (!statusShown()) _statusBlock.attachTo(*this);
    // Zooming makes no sense over a status. The event comes last, as a listener may unload the
    // module.
    _zoomable = false;
    (void)send(E::NOT_ZOOMABLE);
}

// Also runs when no status is shown, for its effect on zooming and on the background.
void DocumentModule::hideStatus() {
    if (unloaded()) return;
    _zoomable = true;
    if (_session.background) _session.background->changeTo(ViewBackground::CONTENT, false);
    // A listener may unload the module, and the status block used below would be gone with it.
    if (!send(E::ZOOMABLE)) return;
    if (auto* wheel = dynamic_cast<activities::ActivityIndicator*>(_statusBlock->icon())) wheel->stop();
    _statusBlock.detach();
    _statusName.clear();
}

void DocumentModule::showWelcomeScreen() {
    // Made once and kept with its image request; later calls just attach it again, and setSize
    // passes new sizes on.
    if (!_welcome) {
        _welcome = base::ui::KeptNode(std::make_unique<WelcomeScreen>(
            _size.copy(), documentRequest(welcomeURL()), _session.fileCache, _fileURLPrefix, _session.texts));
    }
    if (_welcome->parent() != this) _welcome.attachTo(*this);
    _zoomable = false;
    (void)send(E::NOT_ZOOMABLE);
}

void DocumentModule::hideWelcomeScreen() {
    if (unloaded()) return;
    _zoomable = true;
    // Sent before the screen is detached, so an unload by a listener ends the method here.
    if (!send(E::ZOOMABLE)) return;
    if (_welcome) _welcome.detach();
}

// ---- Layout

void DocumentModule::setSize(double width, double height) {
    // Comes first, because _resize reads width() and height().
    UIModule::setSize(width, height);
    if (_statusBlock) _statusBlock->setSize(width, height);
    if (_welcome) _welcome->setSize(width, height);
    if (_player) _player->setSize(width, height);
    // During a gesture a new size moves the snapshot like any other step; otherwise the live page
    // is laid out in full.
    if (_doc && _status == STATUS_LOADED) _resize(_gesture ? Layout::Step : Layout::Full);
}

// Works out scale and place from _offset and the record's size, then applies them to what is
// shown. An area of 800 × 600 and a document of 1600 × 900 at offset scale 1 give a fit of
// min(0.5, 0.67) = 0.5, so 800 × 450 with its top at 75, as long as the minimum limits do not
// apply.
void DocumentModule::_resize(Layout mode) {
    try {
        if (!_doc) return;
        const double W = width(), H = height();
        // Written as a negation below, so that a NaN size is left out too.
        const double naturalWidth = _doc->width(), naturalHeight = _doc->height();
        // An audio document (or a record without a size) is not laid out.
        if (isAudio() || !(naturalWidth > 0 && naturalHeight > 0)) return;
        base::ui::TouchSurfaceOffset& surface = _touchSurface->offset();
        double s = _offset.scale();
        // A fixed scale is absolute; any other multiplies the scale that fits the document into
        // the area.
        if (!_offset.scaleFixed) s *= std::max(kMinScale, std::min(W / naturalWidth, H / naturalHeight));
        // A NaN scale fails these comparisons as well and is replaced by a usable one. The surface
        // is told, so that it goes on from the scale really used.
        if (!(naturalWidth * s >= kMinWidth && naturalHeight * s >= kMinHeight)) {
            s = std::max(kMinScale, std::min(kMinWidth / naturalWidth, kMinHeight / naturalHeight));
            surface.setScale(s);
        }
        _docSize = base::geom::Size(naturalWidth * s, naturalHeight * s, s);
        // The corner of the centred document, negative when it is larger than the area: 1200 wide
        // in 800 gives a left of -200.
        const double left = (W - _docSize.width()) / 2, top = (H - _docSize.height()) / 2;
        if (mode == Layout::End) {
            // Smaller than the area: centred; larger: pulled back to cover it.
            if (_docSize.width() < W) _offset.x = 0;
            if (_docSize.height() < H) _offset.y = 0;
            // With a left of -200 the pan may run from -200 to 200, where one edge of the document
            // meets the area's edge; a pan of 250 becomes 200.
            if (std::abs(_offset.x) > std::abs(left)) _offset.x = std::copysign(std::abs(left), _offset.x);
            if (std::abs(_offset.y) > std::abs(top)) _offset.y = std::copysign(std::abs(top), _offset.y);
        }
        // A tenth of the area keeps showing the document.
        auto keepInView = [](double& pan, double at, double extent, double area) {
            // For an area of 800 and a document 400 wide at 200, a pan of 600 would put its left
            // edge at 800; it becomes 520, with the edge at 720 and 80 still in view. A pan of
            // -700 becomes -520, with the right edge at 80.
            if (at + pan > 0.9 * area) pan = 0.9 * area - at;
            else if (at + pan + extent < 0.1 * area) pan = 0.1 * area - at - extent;
        };
        keepInView(_offset.x, left, _docSize.width(), W);
        keepInView(_offset.y, top, _docSize.height(), H);
        // The limited pan goes back to the surface, so that the next move does not build on a
        // distance the document did not travel.
        surface.x = _offset.x;
        surface.y = _offset.y;
        _docPosition = {left + _offset.x, top + _offset.y, _docSize.width(), _docSize.height()};
        _docVisibleArea = base::geom::RectSize::fromRectangle(_docPosition);
        // The part of the document inside the area, which redrawPageLayers uses for background and
        // mask.
        _docVisibleArea.cropTo(base::geom::RectSize(0, 0, W, H));
        if (_status == STATUS_LOADED) {
            if (kindOf(*_doc) == Kind::Multimedia) {
                if (_player && _player->hasMedia()) _player->setMediaSize(base::geom::RectSize::fromRectangle(_docPosition));
            } else if (mode == Layout::Step && _snapshot) {
                // The bitmap already holds the page at _snapshotFactor: drawn at 0.5 and wanted at
                // 1.5, it is scaled by 3.
                const double scale = s / _snapshotFactor;
                _snapshot->setScaleX(scale);
                _snapshot->setScaleY(scale);
                _snapshot->move(_docPosition.x, _docPosition.y);
            } else {
                // Also reached at the end of a gesture, while the live page is still off the
                // display, so it is in place when endGesture attaches it. A gesture without a
                // snapshot takes this way at each step.
                if (kindOf(*_doc) == Kind::Whiteboard && _whiteboard) {
                    _whiteboard->setSize(_docSize.width(), _docSize.height());
                    _whiteboard->move(_docPosition.x, _docPosition.y);
                } else if (kindOf(*_doc) == Kind::Page) {
                    _loader->setScale(s);
                    _loader->move(_docPosition.x, _docPosition.y);
                }
                redrawPageLayers();
            }
            if (!send(mode == Layout::Step ? E::RESIZING : E::RESIZE)) return;
        }
        if (mode == Layout::Full) {
            // The surface's next gesture goes on from the absolute scale shown.
            surface.setScale(s);
            surface.x = _offset.x;
            surface.y = _offset.y;
        }
    } catch (...) {
        _log.catchError("resize");
    }
}

// ---- Gestures

void DocumentModule::_touchSurfaceHandler(base::ui::TouchSurfaceEvent& e, bool quickZoom, bool pinch) {
    try {
        const bool begin = e.phase() == "begin";
        // Without a running gesture only a "begin" is let in, so a drag or pinch that began while
        // the page was loading is ignored to its end.
        if (_status != STATUS_LOADED || !_doc || !e.offset() || !(_gesture || begin)) return;
        const bool end = e.phase() == "end";
        if (!quickZoom && begin && !_gesture) beginGesture();
        // beginGesture sends an event, so the module and the document are looked at again.
        if (unloaded() || !_doc) return;
        const base::ui::TouchSurfaceOffset& from = *e.offset();
        _offset.x = from.x;
        _offset.y = from.y;
        // A drag keeps the scale it found.
        if (pinch) {
            _offset.scaleX = from.scaleX;
            _offset.scaleY = from.scaleY;
            _offset.scaleFixed = from.scaleFixed;
        }
        _resize(quickZoom ? Layout::Full : end ? Layout::End : Layout::Step);
        // After the layout, so the page comes back at its final place. For a quick zoom outside a
        // gesture this call does nothing.
        if (end || quickZoom) endGesture(true);
    } catch (...) {
        _log.catchError("touchSurfaceHandler");
    }
}

// Media and splash documents have no page that a bitmap could stand in for.
platform::display::DisplayObject* DocumentModule::shownPage() const {
    if (!_doc) return nullptr;
    switch (kindOf(*_doc)) {
    case Kind::Whiteboard: return _whiteboard.get();
    case Kind::Page: return _loader.get();
    default: return nullptr;
    }
}

// Swaps the page, its background and its mask for one bitmap that is cheap to move and scale. If
// no bitmap can be made, the live page stays and is moved instead. RESIZE_BEGIN goes out once the
// snapshot exists, so that a listener can add to it through mergeBoardBitmap.
void DocumentModule::beginGesture() {
    _gesture = true;
    // Only a page on display is pictured (not one behind a status).
    if (platform::display::DisplayObject* page = shownPage(); page && page->parent() == this) {
        _createContentBitmap();
        if (_snapshot) {
            // The mask now covers the module's whole area; the snapshot moves beneath it, and the
            // steps need no redrawing.
            platform::display::Graphics& g = _pageMask->graphics();
            g.clear();
            g.beginFill(0xFFFFFF);
            g.drawRect(0, 0, width(), height());
            g.endFill();
            page->setMask(nullptr);
            _loader.detach();
            if (_whiteboard) _whiteboard.detach();
            _pageBackground.detach();
            _pageMask.detach();
            _pageMask.attachTo(*this);
            _snapshot.attachTo(*this);
            _snapshot->setMask(_pageMask.get());
        }
    }
    (void)send(E::RESIZE_BEGIN);
}

void DocumentModule::_createContentBitmap() {
    freeSnapshot();
    platform::display::DisplayObject* page = shownPage();
    if (!page || !_doc) return;
    // Without its mask the whole page gets into the bitmap, including parts that were out of view
    // and may be dragged in.
    page->setMask(nullptr);
    _pageMask.detach();
    // A page beyond the bitmap limits is drawn smaller, the annotations at the same factor.
    const double naturalWidth = _doc->width(), naturalHeight = _doc->height();
    const double factor = base::utils::BitmapUtil::fitScale(naturalWidth, naturalHeight);
    if (factor <= 0) {
        _log.warn("snapshot: the page's size " + std::to_string(naturalWidth) + " x " + std::to_string(naturalHeight) +
                  " cannot be drawn; the gesture moves the page");
        // Puts the mask back as it was; with no snapshot, beginGesture leaves the page on display.
        page->setMask(_pageMask.get());
        _pageMask.attachTo(*this);
        return;
    }
    // Bitmaps have whole pixels: 1001 at a factor of 0.5 becomes 500.
    const double w = std::trunc(naturalWidth * factor), h = std::trunc(naturalHeight * factor);
    if (page == _whiteboard.get()) {
        _whiteboard->setSize(w, h);
    } else {
        _loader->setScale(factor);
    }
    // The module itself is drawn from its own origin, so page and background must start there for
    // the drawing.
    page->move(0, 0);
    for (platform::display::Shape* layer : {_pageBackground.get(), _pageMask.get()}) {
        platform::display::Graphics& g = layer->graphics();
        g.clear();
        g.beginFill(0xFFFFFF);
        g.drawRect(0, 0, w, h);
        g.endFill();
    }
    try {
        _snapshot = base::ui::KeptNode(base::utils::BitmapUtil::spriteToBitmap(
            *this, base::geom::Size(w, h), false, 0xFFFFFF, true));
        _snapshotFactor = factor;
    } catch (...) {
        _log.catchError("createContentBitmap");
        // The page gets its mask and layers back. It still stands at 0, 0, and the _resize that
        // follows in _touchSurfaceHandler puts it in place.
        page->setMask(_pageMask.get());
        _pageMask.attachTo(*this);
        redrawPageLayers();
    }
}

// Takes ownership of the bitmap, drawn at the given factor, and paints it over the snapshot. Its
// pixels are freed afterwards even if there is no snapshot or the drawing fails.
void DocumentModule::mergeBoardBitmap(std::unique_ptr<platform::display::BitmapData> bitmap, double factor) {
    if (!bitmap) return;
    try {
        if (_snapshot && _snapshot->bitmapData() && factor > 0) {
            platform::display::DrawOptions options;
            // Brings the bitmap to the snapshot's factor: one drawn at 1 is halved for a snapshot
            // at 0.5.
            const double scale = _snapshotFactor / factor;
            options.matrix = platform::display::Matrix::scaling(scale, scale);
            options.smoothing = true;
            _snapshot->bitmapData()->draw(*bitmap, options);
        }
    } catch (...) {
        _log.catchError("mergeBoardBitmap");
    }
    bitmap->dispose();
}

void DocumentModule::freeSnapshot() {
    if (!_snapshot) return;
    _snapshot->setMask(nullptr);
    // Out of the holder first, so _snapshot already reads as empty when the pixels are freed.
    std::unique_ptr<platform::display::Bitmap> gone = _snapshot.release();
    if (gone && gone->bitmapData()) gone->bitmapData()->dispose();
    _snapshotFactor = 0;
}

void DocumentModule::endGesture(bool restore) {
    if (!_gesture) return;
    // Cleared before events are sent, so that a nested call returns at once.
    _gesture = false;
    // Noted before the snapshot is freed: without one the live page did not leave the display and
    // needs no putting back.
    const bool hadSnapshot = bool(_snapshot);
    freeSnapshot();
    if (!restore || unloaded()) return;
    if (platform::display::DisplayObject* page = shownPage(); page && hadSnapshot) {
        // Taken off first so that it goes back in after the background and the page.
        _pageMask.detach();
        _pageBackground.attachTo(*this);
        if (page == _whiteboard.get()) _whiteboard.attachTo(*this);
        else _loader.attachTo(*this);
        _pageMask.attachTo(*this);
        page->setMask(_pageMask.get());
    }
    hideStatus();
}

// ---- Media documents

bool DocumentModule::isAudio() const {
    // The cast gives null for no document and for other kinds, which then count as not audio.
    const auto* media = dynamic_cast<const core::sync::module::documents::MultimediaDocument*>(_doc);
    return media && media->isAudio();
}

void DocumentModule::_onMediaDocumentEvent(const std::vector<platform::Value>& params) {
    try {
        // Heard only while an answer is awaited or a medium is in the player; a pending answer may
        // arrive before any player exists.
        if (unloaded() || !(_pendingAnswer || (_player && _player->hasMedia()))) return;
        const auto* media = dynamic_cast<const core::sync::module::documents::MultimediaDocument*>(_doc);
        const bool pending = _pendingAnswer;
        _pendingAnswer = false;
        const bool playing = !params.empty() && params[0].isBool() && params[0].asBool();
        // A missing or non-numeric time becomes NaN, which the finite test below drops.
        const double time = params.size() > 1 && params[1].isNumber() ? params[1].asNumber() : std::nan("");
        // Only a time within the current medium is followed; a duration of 0 is not known.
        if (!media || !std::isfinite(time) || time < 0 || (media->duration() > 0 && time > media->duration())) {
            _log.warn("receiveMediaDocEvent dropped: (" + std::string(playing ? "true" : "false") + ", " +
                      platform::numberToString(time) + ")" + (media ? "" : " while no media document is shown"));
            return;
        }
        if (pending) {
            _initMediaPlayer(playing, time);
        } else if (playing) {
            // A paused player within kQuickStartBuffer of the presenter's time just resumes,
            // accepting the small difference; one further off or already running plays from that
            // time.
            if (_player->paused() && std::abs(_player->time() - time) <= kQuickStartBuffer) _player->resume();
            else _player->play(time);
        } else {
            _player->pause(time);
        }
    } catch (...) {
        _log.catchError("onMediaDocumentEvent");
    }
}

// Makes the player on first use and keeps it for later media, then hands it the document's file
// and announces it.
void DocumentModule::_initMediaPlayer(bool autoplay, double start) {
    using base::ui::GraphicClass;
    using namespace base::ui::mediaPlayer;
    if (!_doc || unloaded()) return;
    const auto* media = dynamic_cast<const core::sync::module::documents::MultimediaDocument*>(_doc);
    if (!_player) {
        base::xml::TextsXML* texts = _session.texts;
        auto text = [&](std::string_view key) { return texts ? texts->getText(key) : std::string(); };
        auto format = [](std::uint32_t color, bool bold, platform::display::TextAlign align) {
            platform::display::TextFormat f;
            f.font = "Arial";
            f.size = 12;
            f.color = color;
            f.bold = bold;
            f.align = align;
            f.leading = 12;
            return f;
        };
        using platform::display::TextAlign;
        base::ui::Styles styles = {
            {"padding", base::geom::Padding(8 * base::app::App::nativeScale())},
            {"progressWidth", 310.0},
            {"eplasedTimeStyle", format(0xFFFFFF, true, TextAlign::Left)},
            {"remainingTimeStyle", format(0xFFFFFF, false, TextAlign::Right)},
            {"statusStyle", format(0x62C1FF, false, TextAlign::Left)},
            {"pauseIcon", GraphicClass::of<IcoMediaPlayerPause>()},
            {"playIcon", GraphicClass::of<IcoMediaPlayerPlay>()},
            {"stopIcon", GraphicClass::of<IcoMediaPlayerStop>()},
            {"maximizeIcon", GraphicClass::of<IcoMediaPlayerMaximize>()},
            {"unMaximizeIcon", GraphicClass::of<IcoMediaPlayerUnMaximize>()},
            {"pausedLabel", text("views.viewCommunication.document.mediaPlayer.paused")},
            {"playingLabel", text("views.viewCommunication.document.mediaPlayer.playing")},
            {"stoppedLabel", text("views.viewCommunication.document.mediaPlayer.stopped")},
            {"bufferingLabel", text("views.viewCommunication.document.mediaPlayer.buffering")},
        };
        // The session may supply its own player; otherwise a standard one is made from the same
        // size, connection and styles.
        std::unique_ptr<MediaPlayer> made =
            _session.makePlayer ? _session.makePlayer(_size, _session.connection, std::move(styles))
                                : std::make_unique<MediaPlayer>(_size, _session.connection, std::move(styles), false);
        made->setAllowMaximize(false);
        made->setStageVideoManager(_session.stageVideoManager);
        // Subscribed once, with the player, and held until the module unloads.
        for (const char* type : {MediaPlayerEvent::PLAY, MediaPlayerEvent::PAUSE, MediaPlayerEvent::STOP,
                                 MediaPlayerEvent::RESIZE})
            _lifetime += made->subscribe(type, [this](platform::events::Event& e) { _mediaPlayerHandler(e.type()); });
        _player = base::ui::KeptNode(std::move(made));
    }
    // Always streamed over the main connection: the file never goes into a query with the token.
    const std::string& source = _doc->file();
    // A medium the player already has is not started again; it is just announced and laid out.
    if (!_player->hasMedia() || _player->media()->source() != source) {
        _player.attachTo(*this);
        const std::uint32_t type = isAudio() ? EMediaPlayerElementType::AUDIO : EMediaPlayerElementType::VIDEO;
        MediaPlayerElement element(source, type, media ? media->duration() : 0,
                                   base::geom::Size(_doc->width(), _doc->height()), true);
        _player->playMedia(element, autoplay, start);
    }
    // A listener of one of these events may unload the module or take the player away, so both are
    // tested before the player is used again.
    if (!send(E::MEDIAPLAYER_ACTIVE) || !send(E::SHOW) || !send(E::ANNOTABLE) || !_player) return;
    _player.attachTo(*this);
    _resize();
}

void DocumentModule::_mediaPlayerHandler(const std::string& type) {
    using base::ui::mediaPlayer::MediaPlayerEvent;
    if (unloaded() || !_player) return;
    if (type == MediaPlayerEvent::PLAY) {
        // Drawing on a medium is off while it plays and comes back when it is paused or stopped.
        if (send(E::MEDIAPLAYER_PLAY)) (void)send(E::NOT_ANNOTABLE);
    } else if (type == MediaPlayerEvent::PAUSE || type == MediaPlayerEvent::STOP) {
        if (send(E::MEDIAPLAYER_PAUSE)) (void)send(E::ANNOTABLE);
    } else if (type == MediaPlayerEvent::RESIZE) {
        // The rectangle the player reports replaces the one _resize worked out, so listeners place
        // themselves on the real picture; the scale stays as it was.
        const base::geom::RectSize& rect = _player->mediaSize();
        _docPosition = {rect.x, rect.y, rect.width, rect.height};
        _docVisibleArea = rect;
        _docSize = base::geom::Size(rect.width, rect.height, _docSize.scale);
        (void)send(E::RESIZE);
    }
}

// Draws background and mask to the same visible rectangle, so the page has white beneath it and is
// cut off at the area's edge. It also undoes the larger shapes drawn for a snapshot.
void DocumentModule::redrawPageLayers() {
    const base::geom::RectSize& area = _docVisibleArea;
    for (platform::display::Shape* layer : {_pageBackground.get(), _pageMask.get()}) {
        platform::display::Graphics& g = layer->graphics();
        g.clear();
        g.beginFill(0xFFFFFF);
        g.drawRect(area.x, area.y, area.width, area.height);
        g.endFill();
    }
}

// ---- Unload

void DocumentModule::unload() {
    if (unloaded()) return;
    // Ends the subscriptions first, so that the steps below do not call back into the module
    // through them.
    _lifetime.release();
    // Needs the loader, the layers and the player, so it runs before they are emptied.
    _unloadDocument();
    follow(nullptr);
    _doc = nullptr;
    _loader->unload();
    // The welcome screen may not have been made; a null pointer stays null through the cast and is
    // skipped.
    for (UIModule* module : {static_cast<UIModule*>(_statusBlock.get()), static_cast<UIModule*>(_welcome.get())})
        if (module) module->unload();
    if (_whiteboard) _whiteboard->unload();
    if (_player) _player->unload();
    // Takes the children off the display before their holders destroy them.
    removeChildren();
    _pageBackground = {};
    _pageMask = {};
    _loader = {};
    _whiteboard = {};
    _statusBlock = {};
    _welcome = {};
    _player = {};
    UIModule::unload();
}

}  // namespace ui::views::Sync::documents
