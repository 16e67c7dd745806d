#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/sync/module/board/Annotation.h"

namespace core::sync::module::board {

// Plain text in one colour, size and font, in a box of given width that grows downward with the
// text (the slot kind "texte"). It has no label.
class TextAnnotation final : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_COLOR = "color";
    static constexpr std::string_view ANNOTATION_SIZE = "size";
    static constexpr std::string_view ANNOTATION_WIDTH = "width";
    static constexpr std::string_view ANNOTATION_FIXED_BOX = "fixedBox";
    static constexpr std::string_view ANNOTATION_TEXT = "text";

    TextAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                   std::uint32_t color, std::uint32_t size, double width, bool fixedBox, std::string text);
    TextAnnotation(const TextAnnotation&) = default;

    [[nodiscard]] std::uint32_t color() const { return _color; }
    [[nodiscard]] std::uint32_t size() const { return _size; }
    [[nodiscard]] double width() const { return _width; }
    // Carried, compared and copied; the drawing does not read it.
    [[nodiscard]] bool fixedBox() const { return _fixedBox; }
    [[nodiscard]] const std::string& text() const { return _text; }

    void setProperties(std::uint32_t color, std::uint32_t size, double width, bool fixedBox, std::string text);
    [[nodiscard]] PropertyNames compareProperties(std::uint32_t color, std::uint32_t size, double width,
                                                  bool fixedBox, std::string_view text) const;

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

private:
    std::uint32_t _color = 0;
    std::uint32_t _size = 0;
    double _width = 0;
    bool _fixedBox = false;
    std::string _text;
};

}  // namespace core::sync::module::board
