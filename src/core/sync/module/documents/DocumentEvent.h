#pragma once

#include "platform/events/Event.h"

namespace core::sync::module::documents {

class Document;

// A record's own change: its page or its presentation step moved.
class DocumentEvent : public platform::events::Event {
public:
    static constexpr const char* STATE_CHANGED = "stateChanged";

    DocumentEvent(const char* type, Document& document) : Event(type), _document(&document) {}

    [[nodiscard]] Document& document() const { return *_document; }

private:
    Document* _document;
};

}  // namespace core::sync::module::documents
