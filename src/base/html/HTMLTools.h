#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/html/HTMLToolsConvertOptions.h"

namespace base::html {

// Conversions between the bracket mark-up of the language files ("[br]", "[b]…[/b]", "#eacute;")
// and the HTML subset of the display's text fields, XML escapes, and the clean-up of the HTML
// that text fields produce. None of them can fail on any text.
class HTMLTools {
public:
    // Bracket mark-up to display HTML: tags, character references, then (when asked) web
    // addresses and e-mail addresses as anchors, then the constructs the display lacks.
    [[nodiscard]] static std::string getHTMLText(std::string_view text,
                                                 const HTMLToolsConvertOptions& options = HTMLToolsConvertOptions{});
    // Display HTML back to bracket mark-up (tags and character references only).
    [[nodiscard]] static std::string encodeHTML(std::string_view text,
                                                const HTMLToolsConvertOptions& options = HTMLToolsConvertOptions{});
    // "&", "<" and ">" as XML entity references (white space kept).
    [[nodiscard]] static std::string escapeText(std::string_view text);
    // The value of the first node of the text read as an XML fragment: references decoded; none
    // when the text begins with an element. An empty text throws std::invalid_argument.
    [[nodiscard]] static std::optional<std::string> unescapeText(std::string_view text);
    // Drops the default attributes that text fields write and squeezes the spaces they leave.
    [[nodiscard]] static std::string flashHTMLCleanUp(std::string_view text);
};

}  // namespace base::html
