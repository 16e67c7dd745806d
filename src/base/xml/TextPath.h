#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace base::xml {

// A dotted path into a language file ("views.viewLogin.title", "date.months.0@value"), read from
// the root element: a step of digits picks a child by its index (a text node counts; an empty
// step is 0), any other step the child elements of that name; a last step with "@name" asks for
// an attribute. A text written per language (child elements or attributes named by the
// two-letter code) answers in that language.
class TextPath {
public:
    // The text, or none when the path finds nothing. An attribute that is not there gives "".
    [[nodiscard]] static std::optional<std::string> find(const pugi::xml_document& doc, std::string_view path,
                                                         std::string_view code);
};

}  // namespace base::xml
