#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/module/board/Annotation.h"
#include "core/sync/module/board/StampType.h"

namespace core::sync::module::board {

// A small ready-made picture at a point of the board (the slot kind "estampe"), in its own
// colours or tinted. The picture is the artwork of the first registered stamp type whose id is
// the stamp's style; a style that no type carries draws nothing, with one warning a style.
class StampAnnotation : public Annotation {
public:
    static constexpr std::string_view ANNOTATION_COLOR = "color";
    static constexpr std::string_view ANNOTATION_STYLE = "style";
    // The artwork's own colours.
    static constexpr std::int32_t COLOR_NATURAL = -1;

    StampAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                    std::string label, std::int32_t color, std::optional<std::string> style);
    StampAnnotation(const StampAnnotation&) = default;

    [[nodiscard]] std::int32_t color() const { return _color; }
    // None when the slot named no known style.
    [[nodiscard]] const std::optional<std::string>& style() const { return _style; }

    void setProperties(std::int32_t color, std::optional<std::string> style);
    [[nodiscard]] PropertyNames compareProperties(std::int32_t color, const std::optional<std::string>& style) const;

    // A plain stamp with equal fields, also for the laser pointer.
    [[nodiscard]] std::unique_ptr<Annotation> copy() const override;
    AnnotationStatus setPropertiesFrom(const Annotation& other) override;
    [[nodiscard]] AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const override;
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    // A new artwork of the style's type in the holder's stamp slot, tinted unless the colour is
    // COLOR_NATURAL. An error when no type carries the style: the holder then shows no stamp.
    AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const override;
    // The holder's artwork tinted with the colour; COLOR_NATURAL gives back its own colours. An
    // error when the holder shows no stamp.
    AnnotationStatus setColor(AnnotationHolder& holder) const;
    AnnotationStatus setStyle(AnnotationHolder& holder) const { return drawInto(holder); }

    // The registry of stamp types, kept for the whole run. An id is registered once: a type whose
    // id is already there is not appended again.
    static void addStampType(std::shared_ptr<const StampType> type);
    static void addStampTypes(const std::vector<std::shared_ptr<const StampType>>& types);
    // Removes that very record, not merely one with the same id.
    static void removeStampType(const std::shared_ptr<const StampType>& type);
    static void removeAllStampTypes();
    // The type registered under the style, or none.
    [[nodiscard]] static std::shared_ptr<const StampType> getStampType(std::string_view style);
    [[nodiscard]] static const std::vector<std::shared_ptr<const StampType>>& stampTypes() { return registry(); }

private:
    static std::vector<std::shared_ptr<const StampType>>& registry();

    std::int32_t _color = COLOR_NATURAL;
    std::optional<std::string> _style;
};

}  // namespace core::sync::module::board
