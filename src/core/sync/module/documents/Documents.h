#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/data/DataSources.h"
#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentViewZone.h"
#include "core/sync/module/documents/IDocuments.h"
#include "platform/events/EventDispatcher.h"

namespace core::sync::module::documents {

class DocumentsDataEvent;
class DocumentsEvent;

// The live session's documents: one record per id of every document shown since the model was
// made, in the order first seen, and the active one. It applies its producers' data events one at
// a time and reports them as DocumentsEvent; the active record reports its own page and step
// moves ("stateChanged").
//
// A record shown again takes the presenter's page and file from the incoming record before it is
// activated, so that a document that comes back, or the one shown after a reconnection, is on
// the page the presenter shows.
class Documents : public platform::events::EventDispatcher, public IDocuments {
public:
    using Dispatcher = platform::events::EventDispatcher;

    explicit Documents(Dispatcher* dataSource = nullptr);
    ~Documents() override;
    Documents(const Documents&) = delete;
    Documents& operator=(const Documents&) = delete;

    // Registers the model's handlers of the seven data events on the producer.
    void addDataSource(Dispatcher* source);
    void removeDataSource(Dispatcher* source);

    [[nodiscard]] Document* getDocument(const std::string& id) const;
    // The record's position in the list, or -1.
    [[nodiscard]] int getDocumentIndex(const std::string& id) const;
    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(_documents.size()); }
    [[nodiscard]] Document* activeDocument() const { return _active; }
    // The last zone received, kept when another record becomes active.
    [[nodiscard]] const std::optional<DocumentViewZone>& viewZone() const { return _viewZone; }

    // Removes every record, the last first (each with "documentRemoved" while someone listens),
    // detaches from every producer and drops every listener of the model.
    void unload() override;

private:
    void onSetActive(DocumentsDataEvent& e);
    void onPageChange(DocumentsDataEvent& e);
    void onViewChanged(DocumentsDataEvent& e);
    void onDocumentAdded(DocumentsDataEvent& e);
    void onDocumentUpdated(DocumentsDataEvent& e);
    void onDocumentRemoved(DocumentsDataEvent& e);
    void onSeek(DocumentsDataEvent& e);

    // Appends a record of a new id with "documentAdded"; false when a listener unloaded or
    // destroyed the model.
    bool add(std::unique_ptr<Document> document);
    // False when a listener destroyed the model.
    bool remove(Document& document);
    // Moves a stored record to the incoming record's page; false when the model went away.
    bool takePage(Document& stored, const Document& incoming, const char* operation);
    // False when a listener unloaded or destroyed the model.
    bool send(DocumentsEvent& e);
    [[nodiscard]] static Document& incomingOf(const DocumentsDataEvent& e);

    std::vector<std::unique_ptr<Document>> _documents;
    Document* _active = nullptr;
    std::optional<DocumentViewZone> _viewZone;
    bool _unloaded = false;
    base::data::DataSources _dataSources;
    base::log::ConsoleChannelORU _log{"Documents"};
};

}  // namespace core::sync::module::documents
