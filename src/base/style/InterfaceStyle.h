#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <pugixml.hpp>

#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextFormat.h"
#include "platform/events/Weak.h"

namespace base::style {

// A theme written as an XML style definition: named colours, some composed by laying a
// translucent overlay colour over a base colour, and named fonts with candidate faces. A colour
// or font is named by a dotted id: the groups, then the `id` attribute of a `color` (or `font`)
// element in the innermost group ("main.buttons.text").
//
// It styles text fields, text formats and other display objects from small style maps, and
// remembers the display objects it styled (weakly: one that dies is forgotten), so that a changed
// colour restyles them.
//
// Its static part tells whether a font is installed (through fontconfig).
class InterfaceStyle {
public:
    // A colour given by its id or by its number.
    using ColorRef = std::variant<std::string, std::uint32_t>;
    // The style of an element: "color" (a colour id, or a number), "font" (a font id whose first
    // installed face is used), "fontDefinition" (a font id whose attributes apply), or a text
    // format property by name: "size", "bold", "italic", "underline", "align" ("left", "center",
    // "right"), "indent", "leading", "letterSpacing". Other names are ignored.
    using StyleValue = std::variant<std::string, double, bool>;
    using ElementStyle = std::map<std::string, StyleValue, std::less<>>;
    // A text format with a style applied; a font definition may mark it as capitalised.
    struct StyledFormat {
        platform::display::TextFormat format;
        std::optional<bool> capitalize;
    };

    InterfaceStyle() = default;
    explicit InterfaceStyle(std::unique_ptr<pugi::xml_document> definition);

    // Compared without regard to letter case.
    [[nodiscard]] static bool isAvailableFont(std::string_view name);
    // The installed families, sorted without regard to case.
    [[nodiscard]] static std::vector<std::string> getAvailableFonts();
    // Upper-case hexadecimal without leading zeros; 0 is "000000".
    [[nodiscard]] static std::string convertToHex(std::uint32_t value);

    void setDefinition(std::unique_ptr<pugi::xml_document> definition);
    [[nodiscard]] bool isReady() const { return _data != nullptr; }
    [[nodiscard]] const pugi::xml_document* data() const { return _data.get(); }
    // Merges the attributes of a partial definition (a document or its root) into the current one,
    // then recomposes the colours and restyles the remembered elements. Each element of the partial
    // finds its counterpart by its path of element names (and by its `id` where its siblings carry
    // attributes) and copies its attributes onto it; one without a counterpart is ignored, so no
    // element is ever added. At most kAppendWalk elements, the root included, have their children
    // merged. A text node among the merged children throws std::invalid_argument, before anything
    // is merged.
    static constexpr std::size_t kAppendWalk = 20;
    void append(pugi::xml_node partial);

    // The colour element (COLOR_XML), its value in upper case (COLOR_STRING), as a number
    // (COLOR_NUMBER) and all its attributes (COLOR_OBJECT).
    [[nodiscard]] pugi::xml_node getColorXML(std::string_view colorID) const;
    [[nodiscard]] std::optional<std::string> getColor(std::string_view colorID) const;
    [[nodiscard]] std::optional<std::uint32_t> getColorNumber(std::string_view colorID) const;
    [[nodiscard]] std::optional<std::map<std::string, std::string>> getColorObject(std::string_view colorID) const;
    // intensity ÷ 100, or −1.
    [[nodiscard]] double getColorIntensity(std::string_view colorID) const;
    void updateColor(std::string_view colorID, const std::map<std::string, std::string>& attributes,
                     bool autoRecomposeColors = false);
    [[nodiscard]] std::uint32_t composeColor(const ColorRef& baseColor, const ColorRef& olColor, double olAlpha,
                                             bool useOlIntensity = true) const;
    void recomposeColors();

    // The font element (FONT_XML), its first installed face (FONT_FACE), all its attributes
    // (FONT_OBJECT).
    [[nodiscard]] pugi::xml_node getFontXML(std::string_view fontID) const;
    [[nodiscard]] std::optional<std::string> getFont(std::string_view fontID) const;
    [[nodiscard]] std::optional<std::map<std::string, std::string>> getFontObject(std::string_view fontID) const;

    [[nodiscard]] pugi::xml_node getXMLChild(pugi::xml_node node, std::string_view path,
                                             std::optional<std::string_view> id = std::nullopt) const;

    // Paints an object entirely in the colour (black when it is not defined), its alpha untouched.
    [[nodiscard]] platform::display::ColorTransform getColorTransform(std::string_view colorID) const;
    [[nodiscard]] StyledFormat getTextFormat(const ElementStyle& style, StyledFormat format = {}) const;
    // A text field takes the style on its whole text and as its default format (its text, not its
    // mark-up, is upper-cased when the style capitalises); another display object takes the
    // style's colour, when it has one (a colour 0 or an empty id is none). The element is
    // remembered, and restyled when its colour changes.
    void stylizeElement(platform::display::DisplayObject& element, ElementStyle style, bool addToStyledList = true);
    // A text format is updated in place; a value is not remembered.
    void stylizeElement(platform::display::TextFormat& format, const ElementStyle& style) const;
    // Styles the remembered elements that use the colour (all of them for none) with it again.
    void updateStyleElements(std::optional<std::string_view> colorID = std::nullopt);
    [[nodiscard]] bool memorizeStyledElements() const { return _memorize; }
    // Off forgets every remembered element.
    void setMemorizeStyledElements(bool on);
    [[nodiscard]] std::size_t styledElementCount() const;

private:
    struct Styled {
        platform::events::Weak<platform::display::DisplayObject> element;
        ElementStyle style;
    };
    // The element styled, without remembering it.
    void apply(platform::display::DisplayObject& element, const ElementStyle& style);

    [[nodiscard]] pugi::xml_node element(std::string_view id, const char* kind) const;
    void recompose(pugi::xml_node color) const;
    void recomposeUnder(pugi::xml_node node) const;

    std::unique_ptr<pugi::xml_document> _data;
    bool _memorize = true;
    mutable std::vector<Styled> _styled;
};

}  // namespace base::style
