/*
 * Keeps the list of documents, the active one and the view zone in step with events from its data
 * sources. Handlers look records up by id: an activation stores an unknown record or moves a known
 * one to its page, while page and step changes reach only the active document. The list owns its
 * records and _active merely points at one of them, so remove() clears that pointer. Listeners may
 * destroy the store during an event, so the helpers return whether work on it may go on.
 */
#include "core/sync/module/documents/Documents.h"

#include <algorithm>
#include <stdexcept>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "core/sync/module/documents/DocumentsDataEvent.h"
#include "core/sync/module/documents/DocumentsEvent.h"
#include "core/sync/module/documents/PresentationDocument.h"
#include "platform/events/Weak.h"

namespace core::sync::module::documents {

using base::events::Events;
using platform::events::Listener;
using platform::events::Weak;

Documents::Documents(Dispatcher* dataSource) {
    if (dataSource) addDataSource(dataSource);
}

Documents::~Documents() { unload(); }

void Documents::addDataSource(Dispatcher* source) {
    using E = DocumentsDataEvent;
    _dataSources.add(source, {{E::DOCUMENT_ACTIVATED, Listener::bind(this, &Documents::onSetActive)},
                              {E::DOCUMENT_PAGE, Listener::bind(this, &Documents::onPageChange)},
                              {E::DOCUMENT_VIEWCHANGED, Listener::bind(this, &Documents::onViewChanged)},
                              {E::DOCUMENT_ADDED, Listener::bind(this, &Documents::onDocumentAdded)},
                              {E::DOCUMENT_UPDATED, Listener::bind(this, &Documents::onDocumentUpdated)},
                              {E::DOCUMENT_REMOVED, Listener::bind(this, &Documents::onDocumentRemoved)},
                              {E::DOCUMENT_SEEK, Listener::bind(this, &Documents::onSeek)}});
}

void Documents::removeDataSource(Dispatcher* source) { _dataSources.remove(source); }

Document* Documents::getDocument(const std::string& id) const {
    const int i = getDocumentIndex(id);
    return i < 0 ? nullptr : _documents[static_cast<std::size_t>(i)].get();
}

int Documents::getDocumentIndex(const std::string& id) const {
    const auto it = std::find_if(_documents.begin(), _documents.end(), [&](const auto& d) { return d->id() == id; });
    return it == _documents.end() ? -1 : static_cast<int>(it - _documents.begin());
}

Document& Documents::incomingOf(const DocumentsDataEvent& e) {
    if (!e.document()) throw std::invalid_argument(std::string("'") + e.type() + "' carries no record");
    return *e.document();
}

// fire() must come first: when it returns false a listener has destroyed the store, and && then
// keeps _unloaded from being read.
bool Documents::send(DocumentsEvent& e) { return fire(e) && !_unloaded; }

void Documents::onSetActive(DocumentsDataEvent& e) {
    base::log::guard(_log, "onSetActive", [&] {
        const Document& incoming = incomingOf(e);
        // Copied, because takeDocument() gives the incoming record away and the error below still
        // needs both.
        const std::string id = incoming.id(), file = incoming.file();
        if (Document* stored = getDocument(id)) {
            if (!takePage(*stored, incoming, "onSetActive")) return;
        } else if (!add(e.takeDocument())) {
            return;
        }
        // Looked up again, since a listener may have removed the record while it was being added
        // or moved.
        Document* active = getDocument(id);
        if (!active) throw std::runtime_error("Active document not found: " + id + " / " + file);
        _active = active;
        DocumentsEvent activated(DocumentsEvent::DOCUMENT_ACTIVATED, active);
        (void)send(activated);
    });
}

bool Documents::takePage(Document& stored, const Document& incoming, const char* operation) {
    const Weak<Documents> self(this);
    try {
        // The count grows before the move: with 3 pages stored and page 5 of 5 incoming, setPage()
        // would otherwise throw.
        stored.growPages(incoming.pagesTotal());
        stored.setPage(incoming.page(), incoming.file(), incoming.width(), incoming.height(), incoming.thumb(),
                       incoming.thumbWidth(), incoming.thumbHeight());
    } catch (...) {
        // Caught here so that a refused page does not stop onSetActive(): the result stays true
        // and the document is activated on the page it had.
        if (self) _log.catchError(operation);
    }
    return self && !_unloaded;
}

void Documents::onPageChange(DocumentsDataEvent& e) {
    base::log::guard(_log, "onPageChange", [&] {
        const Document& incoming = incomingOf(e);
        if (!_active) throw std::logic_error("no active document for page " + std::to_string(incoming.page()));
        if (incoming.id() != _active->id()) return;
        (void)takePage(*_active, incoming, "onPageChange");
    });
}

void Documents::onViewChanged(DocumentsDataEvent& e) {
    base::log::guard(_log, "onViewChanged", [&] {
        if (!e.viewableZone()) throw std::invalid_argument("'documentViewChanged' carries no zone");
        // Stored before the event is sent; the active document that goes along may be null.
        _viewZone = e.viewableZone();
        DocumentsEvent changed(DocumentsEvent::DOCUMENT_VIEWCHANGED, _active, _viewZone);
        (void)send(changed);
    });
}

void Documents::onDocumentAdded(DocumentsDataEvent& e) {
    base::log::guard(_log, "onDocumentAdded", [&] {
        if (getDocument(incomingOf(e).id())) return;
        (void)add(e.takeDocument());
    });
}

bool Documents::add(std::unique_ptr<Document> document) {
    try {
        Document* stored = _documents.emplace_back(std::move(document)).get();
        DocumentsEvent added(DocumentsEvent::DOCUMENT_ADDED, stored);
        return send(added);
    } catch (...) {
        // An exception after the record was stored leaves it in the list, and returning true lets
        // onSetActive() go on to activate it.
        _log.catchError("add");
        return true;
    }
}

void Documents::onDocumentUpdated(DocumentsDataEvent& e) {
    base::log::guard(_log, "onDocumentUpdated", [&] {
        const Document& incoming = incomingOf(e);
        Document* stored = getDocument(incoming.id());
        if (!stored) return;
        stored->setPropertiesFrom(incoming);
        DocumentsEvent updated(DocumentsEvent::DOCUMENT_UPDATED, stored);
        (void)send(updated);
    });
}

void Documents::onDocumentRemoved(DocumentsDataEvent& e) {
    base::log::guard(_log, "onDocumentRemoved", [&] {
        if (Document* stored = getDocument(incomingOf(e).id())) (void)remove(*stored);
    });
}

bool Documents::remove(Document& document) {
    const auto it =
        std::find_if(_documents.begin(), _documents.end(), [&](const auto& d) { return d.get() == &document; });
    if (it == _documents.end()) return true;
    // Taken out of the list before the event, so a listener that looks up the id no longer finds
    // it, while owned keeps the record alive until this method ends.
    std::unique_ptr<Document> owned = std::move(*it);
    _documents.erase(it);
    bool alive = true;
    base::log::guard(_log, "remove", [&] {
        if (hasEventListener(DocumentsEvent::DOCUMENT_REMOVED)) {
            DocumentsEvent removed(DocumentsEvent::DOCUMENT_REMOVED, owned.get());
            alive = fire(removed);
        }
    });
    // _active may still name the record during the event. Afterwards members are touched only if
    // the store survived; owned is a local, so it can be unloaded either way.
    if (alive && _active == owned.get()) _active = nullptr;
    owned->unload();
    return alive;
}

void Documents::onSeek(DocumentsDataEvent& e) {
    base::log::guard(_log, "onSeek", [&] {
        const auto* incoming = dynamic_cast<const PresentationDocument*>(&incomingOf(e));
        if (!incoming) throw std::invalid_argument("'documentSeek' carries no presentation");
        if (!_active) throw std::logic_error("no active document for step " + std::to_string(incoming->step()));
        auto* active = dynamic_cast<PresentationDocument*>(_active);
        // A step for another document, or one that arrives while the active document is no
        // presentation, is ignored.
        if (active && active->id() == incoming->id()) active->setStep(incoming->step());
    });
}

void Documents::unload() {
    try {
        // The sources go first, so that no data event from them adds a record while the list is
        // being emptied.
        _dataSources.removeAll();
        // remove() erases before it fires, so each round takes one record out; false means the
        // store is gone and no member may be touched.
        while (!_documents.empty())
            if (!remove(*_documents.back())) return;
        _unloaded = true;
        _active = nullptr;
        Events::removeAllListeners(this);
        removeAllEventListeners();
    } catch (...) {
        _log.catchError("unload");
    }
}

}  // namespace core::sync::module::documents
