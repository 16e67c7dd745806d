#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/sync/module/board/Annotation.h"
#include "core/sync/module/board/DrawingPoint.h"
#include "core/sync/module/board/SymbolType.h"

namespace core::sync::module::board {

// One frame of a multi-frame symbol at a point of the board, in its own colours or tinted, with
// its label at the anchor of its type. No slot kind maps to it. A symbol type that is not
// registered draws nothing, with one warning a type.
class SymbolAnnotation final : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_COLOR = "color";
    static constexpr std::string_view ANNOTATION_SYMBOL = "symbol";
    static constexpr std::string_view ANNOTATION_FRAME = "frame";
    // The artwork's own colours.
    static constexpr std::int32_t COLOR_NATURAL = -1;

    SymbolAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                     std::string label, std::int32_t color, std::string symbol, std::uint32_t frame = 0);
    SymbolAnnotation(const SymbolAnnotation&) = default;

    [[nodiscard]] std::int32_t color() const { return _color; }
    // The id of the symbol type.
    [[nodiscard]] const std::string& symbol() const { return _symbol; }
    [[nodiscard]] std::uint32_t frame() const { return _frame; }

    void setProperties(std::int32_t color, std::string symbol, std::uint32_t frame);
    [[nodiscard]] PropertyNames compareProperties(std::int32_t color, std::string_view symbol,
                                                  std::uint32_t frame) const;
    // The label's anchor (regX, regY) of the type registered under `symbol`; an error when none is.
    [[nodiscard]] AnnotationResult<DrawingPoint> getLabelRegistry() const;

    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    // Tint, frame and symbol type of ToolAnnotationSymbolSettings, which must name a type.
    AnnotationStatus applySettings(const ToolSettings& settings) override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    // A new artwork of the type in the holder's symbol slot, stopped at the frame (frame 0 is the
    // first) and tinted unless the colour is COLOR_NATURAL. An error when the type is not
    // registered, or the artwork cannot take the tint.
    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;
    // The holder's artwork tinted with the colour; COLOR_NATURAL gives back its own colours.
    AnnotationStatus setColor(AnnotationHolder& holder) const;
    // The holder's artwork moved to the frame, not made again.
    AnnotationStatus setFrame(AnnotationHolder& holder) const;
    AnnotationStatus setSymbol(AnnotationHolder& holder) const { return drawInto(holder); }

    // The registry of symbol types by id. The first type registered under an id stays until it
    // is removed; registering returns the type registered under the id afterwards.
    static std::shared_ptr<const SymbolType> addSymbolType(std::shared_ptr<const SymbolType> type);
    [[nodiscard]] static std::shared_ptr<const SymbolType> getType(std::string_view id);
    // Clears the entry under the type's id, whichever record it holds.
    static void removeSymbolType(const SymbolType& type);
    static void removeAllSymbolTypes();

private:
    static std::map<std::string, std::shared_ptr<const SymbolType>, std::less<>>& registry();

    std::int32_t _color = COLOR_NATURAL;
    std::string _symbol;
    std::uint32_t _frame = 0;
};

}  // namespace core::sync::module::board
