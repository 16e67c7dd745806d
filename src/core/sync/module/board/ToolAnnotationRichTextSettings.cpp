#include "core/sync/module/board/ToolAnnotationRichTextSettings.h"

#include "core/sync/module/board/RichTextAnnotation.h"
#include "core/sync/module/board/ToolType.h"

namespace core::sync::module::board {

ToolAnnotationRichTextSettings::ToolAnnotationRichTextSettings(double alpha, std::uint32_t borderColor,
                                                               double borderAlpha, std::uint32_t borderWeight,
                                                               std::uint32_t backgroundColor, double backgroundAlpha)
    : ToolAnnotationSettings(ToolType::RICHTEXT, alpha),
      _borderColor(borderColor),
      _borderAlpha(borderAlpha),
      _borderWeight(borderWeight),
      _backgroundColor(backgroundColor),
      _backgroundAlpha(backgroundAlpha) {}

ToolAnnotationRichTextSettings ToolAnnotationRichTextSettings::fromAnnotation(const RichTextAnnotation& richText) {
    return ToolAnnotationRichTextSettings(richText.alpha(), richText.borderColor(), richText.borderAlpha(),
                                          richText.borderWeight(), richText.backgroundColor(),
                                          richText.backgroundAlpha());
}

}  // namespace core::sync::module::board
