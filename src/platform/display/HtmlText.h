#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/TextParagraph.h"

namespace platform::display {

// The HTML subset of text fields. Only b, i, u, br, p (align) and font (face, size, color) are
// mark-up, with the character entities; any other tag, and any stray "<" or "&", is text and
// shows as written. Pango mark-up is produced from the parsed runs, escaped throughout, so
// nothing from the input reaches the layout engine as mark-up.
class HtmlText {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // With `lineBreaks` false, br and p do not break lines (single-line fields). At most
    // `maxLength` characters are kept (a line break counts one); `cut` tells whether some of the
    // text was dropped.
    [[nodiscard]] static std::vector<TextParagraph> parse(std::string_view html, const TextFormat& base,
                                                          bool lineBreaks = true, std::size_t maxLength = kNoLimit,
                                                          bool* cut = nullptr);
    // Plain text: every line feed (or CR, or CR LF) starts a paragraph.
    [[nodiscard]] static std::vector<TextParagraph> plain(std::string_view text, const TextFormat& base,
                                                          std::size_t maxLength = kNoLimit, bool* cut = nullptr);

    // Paragraphs joined by "\n".
    [[nodiscard]] static std::string toPlain(const std::vector<TextParagraph>& paragraphs);
    // The field's HTML form: one P a paragraph, a FONT a run, B, I and U inside.
    [[nodiscard]] static std::string toHtml(const std::vector<TextParagraph>& paragraphs);

    [[nodiscard]] static std::string escape(std::string_view text);
};

}  // namespace platform::display
