#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/sync/module/board/ToolAnnotationSettings.h"

namespace core::sync::module::board {

class RichTextAnnotation;

// The rich-text tool: border and background of a new box, and the font its text starts in.
class ToolAnnotationRichTextSettings : public ToolAnnotationSettings {
public:
    static inline std::vector<std::uint32_t> sizes{8, 10, 12, 14, 16, 18};
    static inline std::uint32_t defaultSize = 12;
    static inline std::vector<std::string> fonts{"Arial"};
    static inline std::string defaultFont = "Arial";
    static inline std::vector<std::uint32_t> borderWeights{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static inline std::vector<std::uint32_t> colors = palette();

    explicit ToolAnnotationRichTextSettings(double alpha = 1, std::uint32_t borderColor = 0, double borderAlpha = 0,
                                            std::uint32_t borderWeight = 2, std::uint32_t backgroundColor = 0,
                                            double backgroundAlpha = 0);

    [[nodiscard]] std::uint32_t borderColor() const { return _borderColor; }
    void setBorderColor(std::uint32_t value) { _borderColor = value; }
    [[nodiscard]] double borderAlpha() const { return _borderAlpha; }
    void setBorderAlpha(double value) { _borderAlpha = value; }
    [[nodiscard]] std::uint32_t borderWeight() const { return _borderWeight; }
    void setBorderWeight(std::uint32_t value) { _borderWeight = value; }
    [[nodiscard]] std::uint32_t backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::uint32_t value) { _backgroundColor = value; }
    [[nodiscard]] double backgroundAlpha() const { return _backgroundAlpha; }
    void setBackgroundAlpha(double value) { _backgroundAlpha = value; }

    [[nodiscard]] static ToolAnnotationRichTextSettings fromAnnotation(const RichTextAnnotation& richText);

private:
    std::uint32_t _borderColor;
    double _borderAlpha;
    std::uint32_t _borderWeight;
    std::uint32_t _backgroundColor;
    double _backgroundAlpha;
};

}  // namespace core::sync::module::board
