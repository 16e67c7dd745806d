#include "ui/views/Sync/documents/DocumentModule.h"

#include <algorithm>
#include <stdexcept>

#include "base/app/App.h"
#include "base/html/HTMLTools.h"
#include "base/ui/TouchSurface.h"
#include "base/utils/URLHelper.h"
#include "base/xml/TextsXML.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentEvent.h"
#include "core/sync/module/documents/DocumentLoader.h"
#include "core/sync/module/documents/Documents.h"
#include "core/sync/module/documents/DocumentsEvent.h"
#include "core/sync/module/documents/EDocumentType.h"
#include "platform/display/Bitmap.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/display/LoaderInfo.h"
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

constexpr const char* kLoading = "Document.Loading";
constexpr const char* kSplash = "Document.Splash";
constexpr const char* kError = "Document.Error";
constexpr const char* kNotAvailable = "Document.NotAvailable";

// The file's segments percent-encoded, the slashes between them kept.
std::string encodedPath(std::string_view file) {
    std::string out;
    for (std::size_t from = 0; from <= file.size();) {
        const std::size_t end = std::min(file.find('/', from), file.size());
        out += base::utils::URLHelper::escapeText(file.substr(from, end - from));
        if (end < file.size()) out += '/';
        from = end + 1;
    }
    return out;
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

std::string fontSize(double designSize) { return std::to_string(int(designSize * base::app::App::nativeScale() + 0.5)); }

}  // namespace

DocumentModule::DocumentModule(core::sync::module::documents::Documents& manager,
                               base::ui::TouchSurface& touchSurface, std::string fileURLPrefix,
                               std::optional<base::geom::Size> size, std::string serverURL,
                               DocumentModuleSession session)
    : _manager(&manager),
      _touchSurface(&touchSurface),
      _fileURLPrefix(std::move(fileURLPrefix)),
      _serverURL(std::move(serverURL)),
      _session(std::move(session)) {
    if (size) UIModule::setSize(size->width(), size->height());
    _pageBackground = base::ui::KeptNode(std::make_unique<platform::display::Shape>());
    _pageMask = base::ui::KeptNode(std::make_unique<platform::display::Shape>());
    _loader = base::ui::KeptNode(std::make_unique<DocumentLoader>(_session.fileCache, _fileURLPrefix));
    _statusBlock = base::ui::KeptNode(std::make_unique<UIModuleStatus>(_size));
    _lifetime += manager.subscribe(DocumentsEvent::DOCUMENT_ACTIVATED,
                                   [this](DocumentsEvent& e) { _onManagerDocumentActived(e); });
    // The presenter's view zone is never applied: each user zooms and pans on their own, so
    // "documentViewChanged" is not followed.
    setMouseEnabled(false);
    setMouseChildren(false);
}

DocumentModule::~DocumentModule() = default;

DocumentModule::Kind DocumentModule::kindOf(const Document& document) {
    if (document.type() == EDocumentType::MULTIMEDIA) return Kind::Multimedia;
    if (document.file().find("/splash.swf") != std::string::npos) return Kind::Splash;
    if (document.type() == EDocumentType::BOARD) return Kind::Whiteboard;
    return Kind::Page;
}

bool DocumentModule::send(const char* type) {
    if (unloaded()) return false;
    if (!hasEventListener(type)) return true;
    E e(type);
    return fire(e) && !unloaded();
}

bool DocumentModule::statusShown() const { return _statusBlock && _statusBlock->parent() == this; }

void DocumentModule::follow(Document* document) {
    _docFollow = {};
    if (document)
        _docFollow = document->subscribe(DocumentEvent::STATE_CHANGED, [this] { _onManagerDocumentUpdated(); });
}

// ---- Following the model

void DocumentModule::_onManagerDocumentActived(DocumentsEvent& e) {
    try {
        Document* next = e.document();
        if (!next) return;
        _log.info("Document activated: #" + next->id() + " (" + EDocumentType::toString(next->type()) + ")");
        if (_doc) {
            follow(nullptr);
            _status = STATUS_EMPTY;
            _unloadDocument();
        }
        _doc = next;
        if (_active) _activateDocument();
    } catch (...) {
        _log.catchError("onManagerDocumentActived");
        _showStatus(kError);
    }
}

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
    if (_active || unloaded()) return;
    _active = true;
    if (_doc) _activateDocument();
    if (statusShown() && _session.background) _session.background->changeTo(ViewBackground::CONTENT, true);
}

void DocumentModule::deactivate() {
    if (!_active || unloaded()) return;
    _active = false;
    if (_doc) {
        follow(nullptr);
        _status = STATUS_EMPTY;
        _unloadDocument();
    }
    (void)send(E::HIDE);
}

void DocumentModule::_activateDocument() {
    hideWelcomeScreen();
    if (unloaded() || !_doc) return;
    switch (kindOf(*_doc)) {
    case Kind::Multimedia:
        hideStatus();
        _status = STATUS_LOADED;
        _docSize = _doc->size();
        _loadDocument();
        break;
    case Kind::Splash:
        if (!_session.welcomeImage.empty()) {
            hideStatus();
            showWelcomeScreen();
        } else {
            _unloadDocument();
            _showStatus(kSplash);
        }
        (void)send(E::SHOW);
        break;
    case Kind::Whiteboard:
    case Kind::Page:
        follow(_doc);
        _loadDocument();
        break;
    }
    _firstDocument = false;
}

// ---- Load, take-off and completion

void DocumentModule::_loadDocument() {
    try {
        if (!send(E::HIDE) || !send(E::NOT_ANNOTABLE) || !_doc) return;
        _unloadDocument();
        const Kind kind = kindOf(*_doc);
        // Only a media document's player has controls to touch.
        setMouseEnabled(kind == Kind::Multimedia);
        setMouseChildren(kind == Kind::Multimedia);
        if (kind == Kind::Whiteboard) {
            _log.info("Loading board " + _doc->id() + "...");
            if (!_whiteboard) _whiteboard = base::ui::KeptNode(std::make_unique<WhiteBoard_bg>());
            _docSize = _doc->size();
            _onLoaded("");
        } else if (kind == Kind::Multimedia) {
            // Media documents are played by a later player; until then they are not shown.
            _showStatus(kNotAvailable);
        } else {
            if (_whiteboard) _whiteboard.release()->unload();
            _docSize = _doc->size();
            listenToLoader();
            _status = STATUS_LOADING;
            _showStatus(kLoading);
            std::string url = pageURL(*_doc);
            _loader->load(documentRequest(std::move(url)));
        }
    } catch (...) {
        _log.catchError("loadDocument");
        _status = STATUS_ERROR;
        stopListeningToLoader();
        _showStatus(kError);
    }
}

void DocumentModule::_unloadDocument() {
    _offset.reset();
    if (_active) _touchSurface->reset();
    stopListeningToLoader();
    if (_status == STATUS_LOADING || _status == STATUS_LOADED) {
        try {
            _loader->unloadAndStop();
        } catch (...) {
            // The content goes in any case; a failure to drop it changes nothing shown.
        }
    }
    _loader->setMask(nullptr);
    if (_whiteboard) _whiteboard->setMask(nullptr);
    _loader.detach();
    _pageMask.detach();
    if (_whiteboard) _whiteboard.detach();
    _pageBackground.detach();
}

void DocumentModule::listenToLoader() {
    stopListeningToLoader();
    LoaderInfo& info = _loader->contentLoaderInfo();
    for (const char* type : {LoaderInfo::INIT, LoaderInfo::COMPLETE})
        _loaderListening += info.subscribe(type, [this](platform::events::Event& e) { _onLoaded(e.type()); });
    _loaderListening += info.subscribe(LoadErrorEvent::IO_ERROR,
                                       [this](LoadErrorEvent& e) { _onLoadIOError(e.text(), e.httpStatus()); });
    for (const char* type : {LoadErrorEvent::IO_ERROR, LoadErrorEvent::SECURITY_ERROR})
        _loaderListening += _loader->subscribe(
            type, [this](LoadErrorEvent& e) { _onLoadIOError(e.type() + ": " + e.text(), e.httpStatus()); });
}

void DocumentModule::stopListeningToLoader() { _loaderListening.release(); }

void DocumentModule::_onLoaded(const std::string& eventType) {
    try {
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
            if (content) {
                // A page wider than its record is brought down to the record's width.
                const double natural = info.width();
                content->setScale(natural > _doc->width() ? _doc->width() / natural : 1.0);
            }
            if (info.bytesTotal() < kNotAvailableBelow) {
                _showStatus(kNotAvailable);
                return;
            }
        }
        _resize();
        if (unloaded()) return;
        _pageBackground.attachTo(*this);
        if (board) _whiteboard.attachTo(*this);
        else _loader.attachTo(*this);
        _pageMask.attachTo(*this);
        page->setMask(_pageMask.get());
        hideStatus();
        if (!send(E::SHOW) || !send(E::ANNOTABLE)) return;
        stopListeningToLoader();
    } catch (...) {
        _log.catchError("onLoaded");
    }
}

void DocumentModule::_onLoadIOError(const std::string& text, int httpStatus) {
    _log.error("IOErrorEvent on " + (_doc ? _doc->file() : std::string()) + ": " + text);
    _status = STATUS_ERROR;
    stopListeningToLoader();
    // A page the server does not have is told apart from a failure.
    _showStatus(httpStatus == 404 ? kNotAvailable : kError);
}

// ---- Requests

std::string DocumentModule::pageURL(const Document& document) const {
    const std::string& file = document.file();
    if (file.empty()) throw std::invalid_argument("the document has no file");
    if (hasControlCharacter(file)) throw std::invalid_argument("the document's file holds a control character");
    return _fileURLPrefix + encodedPath(file) + "?p=" + std::to_string(document.page());
}

std::string DocumentModule::welcomeURL() const {
    const std::string& location = _session.welcomeImage;
    return location.find("//") != std::string::npos ? location : _fileURLPrefix + location;
}

platform::http::HttpRequest DocumentModule::documentRequest(std::string url) const {
    platform::http::HttpRequest request = platform::http::HttpRequest::post(std::move(url), "");
    try {
        std::optional<std::string> token = _session.token ? _session.token() : std::nullopt;
        std::optional<std::string> sID = _session.sessionId ? _session.sessionId() : std::nullopt;
        if (token && sID && !_serverURL.empty())
            request.headers = {{"token", *token}, {"sID", *sID}, {"Referer", _serverURL}};
    } catch (const std::exception& e) {
        _log.warn("page request without its headers: ", e.what());
    }
    return request;
}

// ---- Statuses and the welcome screen

void DocumentModule::_showStatus(const char* name) {
    if (unloaded() || !_statusBlock) return;
    base::xml::TextsXML* texts = _session.texts;
    auto text = [&](std::string_view key) { return texts ? texts->getHTMLText(key) : std::string(); };
    const std::string docTitle = base::html::HTMLTools::escapeText(_doc ? _doc->title() : std::string());
    const std::string status(name);
    if (status == kLoading) {
        _statusBlock->setStatus("", text("views.viewCommunication.document.status.loading.prompt"),
                                base::ui::GraphicClass::of<activities::ActivityIndicator>());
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
    _zoomable = false;
    (void)send(E::NOT_ZOOMABLE);
}

void DocumentModule::hideStatus() {
    if (unloaded()) return;
    _zoomable = true;
    if (_session.background) _session.background->changeTo(ViewBackground::CONTENT, false);
    if (!send(E::ZOOMABLE)) return;
    if (auto* wheel = dynamic_cast<activities::ActivityIndicator*>(_statusBlock->icon())) wheel->stop();
    _statusBlock.detach();
    _statusName.clear();
}

void DocumentModule::showWelcomeScreen() {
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
    if (!send(E::ZOOMABLE)) return;
    if (_welcome) _welcome.detach();
}

// ---- Layout

void DocumentModule::setSize(double width, double height) {
    UIModule::setSize(width, height);
    if (_statusBlock) _statusBlock->setSize(width, height);
    if (_welcome) _welcome->setSize(width, height);
    if (_doc && _status == STATUS_LOADED) _resize();
}

void DocumentModule::_resize() {
    try {
        if (!_doc) return;
        const double W = width(), H = height();
        const double naturalWidth = _doc->width(), naturalHeight = _doc->height();
        if (naturalWidth <= 0 || naturalHeight <= 0) return;
        double s = _offset.scale();
        if (!_offset.scaleFixed) s *= std::max(kMinScale, std::min(W / naturalWidth, H / naturalHeight));
        if (naturalWidth * s < kMinWidth || naturalHeight * s < kMinHeight) {
            s = std::max(kMinScale, std::min(kMinWidth / naturalWidth, kMinHeight / naturalHeight));
            _touchSurface->offset().setScale(s);
        }
        _docSize = base::geom::Size(naturalWidth * s, naturalHeight * s, s);
        const double left = (W - _docSize.width()) / 2, top = (H - _docSize.height()) / 2;
        _docPosition = {left + _offset.x, top + _offset.y, _docSize.width(), _docSize.height()};
        _docVisibleArea = base::geom::RectSize::fromRectangle(_docPosition);
        _docVisibleArea.cropTo(base::geom::RectSize(0, 0, W, H));
        if (_status == STATUS_LOADED) {
            if (kindOf(*_doc) == Kind::Whiteboard && _whiteboard) {
                _whiteboard->setSize(_docSize.width(), _docSize.height());
                _whiteboard->move(_docPosition.x, _docPosition.y);
            } else if (kindOf(*_doc) == Kind::Page) {
                _loader->setScale(s);
                _loader->move(_docPosition.x, _docPosition.y);
            }
            redrawPageLayers();
            if (!send(E::RESIZE)) return;
        }
        // The surface's next gesture goes on from the absolute scale shown.
        base::ui::TouchSurfaceOffset& surface = _touchSurface->offset();
        surface.setScale(s);
        surface.x = _offset.x;
        surface.y = _offset.y;
    } catch (...) {
        _log.catchError("resize");
    }
}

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
    _lifetime.release();
    _unloadDocument();
    follow(nullptr);
    _doc = nullptr;
    _loader->unload();
    for (UIModule* module : {static_cast<UIModule*>(_statusBlock.get()), static_cast<UIModule*>(_welcome.get())})
        if (module) module->unload();
    if (_whiteboard) _whiteboard->unload();
    removeChildren();
    _pageBackground = {};
    _pageMask = {};
    _loader = {};
    _whiteboard = {};
    _statusBlock = {};
    _welcome = {};
    UIModule::unload();
}

}  // namespace ui::views::Sync::documents
