#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::display {

enum class TextAlign { Left, Center, Right };

// The look of a run of text. Unset fields take the value of the format below (the field's
// default format, then the base defaults).
struct TextFormat {
    // A family name, or a comma-separated list of which the first installed family is used.
    std::optional<std::string> font;
    std::optional<double> size;  // pixels
    std::optional<std::uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    // Paragraph settings: alignment, first-line indent and extra space after each line, in pixels.
    std::optional<TextAlign> align;
    std::optional<double> indent;
    std::optional<double> leading;
    std::optional<double> letterSpacing;

    // Every field set: Times New Roman 12, black, plain, left, no indent, leading or spacing.
    static TextFormat defaults();
    // This format with the fields that `over` sets replaced.
    [[nodiscard]] TextFormat merged(const TextFormat& over) const;
    // The fields on which both agree; the others unset.
    [[nodiscard]] TextFormat common(const TextFormat& other) const;

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

}  // namespace platform::display
