#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/log/ConsoleChannelORU.h"
#include "platform/value/Value.h"

namespace core::sync::module::board {
class Annotation;
class BoardDataEvent;
}  // namespace core::sync::module::board

namespace core::sync::sharedObject::activity {

// The annotations as the activity shared object carries them: one slot per annotation, "a_" and a
// number on the document's board, "wa_" and a number on the whiteboard (beside the server's
// counters "a_count" and "wa_count"). A slot holds an object whose `kind` is a French word, its
// offset (xPos, yPos), its points as two lists (coordsX, coordsY), colours as numbers and
// alphas in percent. Each slot becomes one board record under the slot's name, placed so that
// it shows at its coordinates moved by the offset.
//
// Values of the wrong kind read as defaults with a warning. Point lists of different lengths are
// cut to the shorter, lists longer than the cap are cut with a warning, and a kind left without
// the points it needs (none for a stroke, two for a box or a line) gives no record.
class AnnotationSlots {
public:
    static constexpr std::string_view DOCUMENT_PREFIX = "a_";
    static constexpr std::string_view WHITEBOARD_PREFIX = "wa_";
    static constexpr std::size_t kDefaultMaxPoints = 100000;

    // Whether the slot is an annotation of that board, the counter excluded.
    [[nodiscard]] static bool isAnnotationSlot(std::string_view name, bool whiteboard);

    // What an entry of a synchronisation does to the board: "Annotation.Updated" with the record
    // for a drawn kind changed, "Annotation.Removed" with the slot's name for the kind "void" or a
    // deleted slot; none for anything else.
    [[nodiscard]] static std::unique_ptr<module::board::BoardDataEvent> decode(
        const std::string& name, std::string_view code, const platform::Value& value, std::size_t maxPoints,
        const base::log::ConsoleChannelORU& log);

    // The record of a drawn kind; none for another kind or one left without its points.
    [[nodiscard]] static std::unique_ptr<module::board::Annotation> record(const std::string& name,
                                                                         const platform::Value& value,
                                                                         std::size_t maxPoints,
                                                                         const base::log::ConsoleChannelORU& log);
};

}  // namespace core::sync::sharedObject::activity
