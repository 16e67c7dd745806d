#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "core/sync/module/documents/Document.h"
#include "core/sync/module/documents/DocumentViewZone.h"
#include "platform/events/Event.h"

namespace core::sync::module::documents {

// What a producer learnt about the documents: a fresh record built from the activity object's
// slots, and for a view change the new zone. The event owns the record until the documents
// model takes it.
class DocumentsDataEvent : public platform::events::Event {
public:
    static constexpr const char* DOCUMENT_ACTIVATED = "documentActivated";
    static constexpr const char* DOCUMENT_PAGE = "documentPage";
    static constexpr const char* DOCUMENT_VIEWCHANGED = "documentViewChanged";
    static constexpr const char* DOCUMENT_ADDED = "documentAdded";
    static constexpr const char* DOCUMENT_UPDATED = "documentUpdated";
    static constexpr const char* DOCUMENT_REMOVED = "documentRemoved";
    static constexpr const char* DOCUMENT_SEEK = "documentSeek";

    DocumentsDataEvent(const char* type, std::unique_ptr<Document> document,
                       std::optional<DocumentViewZone> viewableZone = std::nullopt)
        : Event(type), _document(std::move(document)), _viewableZone(std::move(viewableZone)) {}

    // The record, or none (also once taken).
    [[nodiscard]] Document* document() const { return _document.get(); }
    [[nodiscard]] std::unique_ptr<Document> takeDocument() { return std::move(_document); }
    [[nodiscard]] const std::optional<DocumentViewZone>& viewableZone() const { return _viewableZone; }

private:
    std::unique_ptr<Document> _document;
    std::optional<DocumentViewZone> _viewableZone;
};

}  // namespace core::sync::module::documents
