#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/module/board/Annotation.h"
#include "platform/events/Event.h"

namespace core::sync::module::board {

// A change of the board store. `annotation` is the store's own record (for a removal, the record
// just taken out, alive until the dispatch ends); the previous states are copies owned by the
// event.
class BoardEvent : public platform::events::Event {
public:
    static constexpr const char* ANNOTATION_ADDED = "annotationAdded";
    static constexpr const char* ANNOTATION_UPDATED = "annotationUpdated";
    static constexpr const char* ANNOTATION_REMOVED = "annotationRemoved";
    static constexpr const char* ANNOTATION_BRINGTOFRONT = "Annotation.BringToFront";
    static constexpr const char* ANNOTATION_SENDTOBACK = "Annotation.SendToBack";
    static constexpr const char* BOARD_CLEARED = "Board.Cleared";

    using Records = std::vector<std::unique_ptr<Annotation>>;

    explicit BoardEvent(std::string type, Annotation* annotation = nullptr,
                        std::optional<Annotation::PropertyNames> updatedProperties = std::nullopt,
                        std::optional<Records> previousState = std::nullopt, bool localOrigin = false)
        : Event(std::move(type)),
          _annotation(annotation),
          _updatedProperties(std::move(updatedProperties)),
          _previousState(std::move(previousState)),
          _localOrigin(localOrigin) {}

    [[nodiscard]] Annotation* annotation() const { return _annotation; }
    // Appearance names first, then the kind's property names.
    [[nodiscard]] const std::optional<Annotation::PropertyNames>& updatedProperties() const {
        return _updatedProperties;
    }
    // One state for an update or a removal (empty for each removal of a clear); every removed
    // record, bottom first, for a clear.
    [[nodiscard]] const std::optional<Records>& previousState() const { return _previousState; }
    [[nodiscard]] bool localOrigin() const { return _localOrigin; }

private:
    Annotation* _annotation;
    std::optional<Annotation::PropertyNames> _updatedProperties;
    std::optional<Records> _previousState;
    bool _localOrigin;
};

}  // namespace core::sync::module::board
