#pragma once

#include <optional>
#include <utility>

#include "core/sync/module/documents/DocumentViewZone.h"
#include "platform/events/Event.h"

namespace core::sync::module::documents {

class Document;

// A change of the documents model, with the record concerned (none for a view zone that arrives
// before any activation) and, for a view change, the zone.
class DocumentsEvent : public platform::events::Event {
public:
    static constexpr const char* DOCUMENT_ADDED = "documentAdded";
    static constexpr const char* DOCUMENT_ACTIVATED = "documentActivated";
    static constexpr const char* DOCUMENT_VIEWCHANGED = "documentViewChanged";
    static constexpr const char* DOCUMENT_UPDATED = "documentUpdated";
    static constexpr const char* DOCUMENT_REMOVED = "documentRemoved";

    DocumentsEvent(const char* type, Document* document, std::optional<DocumentViewZone> viewableZone = std::nullopt)
        : Event(type), _document(document), _viewableZone(std::move(viewableZone)) {}

    [[nodiscard]] Document* document() const { return _document; }
    [[nodiscard]] const std::optional<DocumentViewZone>& viewableZone() const { return _viewableZone; }

private:
    Document* _document;
    std::optional<DocumentViewZone> _viewableZone;
};

}  // namespace core::sync::module::documents
