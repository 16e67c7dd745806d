#pragma once

#include <string>
#include <utility>

#include "platform/events/Event.h"

namespace core::sync::module::board {

class AnnotationContainer;

// Pointer input on an annotation's drawing, as its container reports it. Neither bubbling nor
// cancelable.
class AnnotationContainerEvent : public platform::events::Event {
public:
    static constexpr const char* ANNOTATION_MOUSEDOWN = "Annotation.MouseDown";
    static constexpr const char* ANNOTATION_MOUSEUP = "Annotation.MouseUp";
    static constexpr const char* ANNOTATION_DOUBLECLICK = "Annotation.DoubleClick";
    static constexpr const char* ANNOTATION_MOUSEOVER = "Annotation.MouseOver";
    static constexpr const char* ANNOTATION_MOUSEOUT = "Annotation.MouseOut";

    AnnotationContainerEvent(std::string type, AnnotationContainer* annotation)
        : Event(std::move(type)), _annotation(annotation) {}

    // The container concerned, not its record.
    [[nodiscard]] AnnotationContainer* annotation() const { return _annotation; }

private:
    AnnotationContainer* _annotation;
};

}  // namespace core::sync::module::board
