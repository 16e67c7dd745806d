#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/sync/module/board/Annotation.h"
#include "platform/events/Event.h"

namespace core::sync::module::board {

// What a producer sends the board store: a record to add or merge, the id of one to remove, a
// record to move up or down the stack, or a clear. The event owns the records it carries.
class BoardDataEvent : public platform::events::Event {
public:
    static constexpr const char* ANNOTATION_UPDATED = "Annotation.Updated";
    static constexpr const char* ANNOTATION_REMOVED = "Annotation.Removed";
    static constexpr const char* ANNOTATION_FORWARD = "Annotation.Forward";
    static constexpr const char* ANNOTATION_BACKWARD = "Annotation.Backward";
    static constexpr const char* BOARD_CLEARED = "Board.Cleared";

    explicit BoardDataEvent(std::string type, std::unique_ptr<Annotation> annotation = nullptr,
                            std::optional<std::string> id = std::nullopt, bool localOrigin = false,
                            std::unique_ptr<Annotation> previousState = nullptr)
        : Event(std::move(type)),
          _annotation(std::move(annotation)),
          _id(std::move(id)),
          _localOrigin(localOrigin),
          _previousState(std::move(previousState)) {}

    // The new state of an update; the record to move for a reorder.
    [[nodiscard]] const Annotation* annotation() const { return _annotation.get(); }
    // The id of the record to remove.
    [[nodiscard]] const std::optional<std::string>& id() const { return _id; }
    // The change was made on this client itself (never, here).
    [[nodiscard]] bool localOrigin() const { return _localOrigin; }
    // The state before the change, when the producer knows it.
    [[nodiscard]] const Annotation* previousState() const { return _previousState.get(); }

private:
    std::unique_ptr<Annotation> _annotation;
    std::optional<std::string> _id;
    bool _localOrigin;
    std::unique_ptr<Annotation> _previousState;
};

}  // namespace core::sync::module::board
