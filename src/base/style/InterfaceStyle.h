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

namespace base::style {

// A theme written as an XML style definition: named colours, some composed by laying a
// translucent overlay colour over a base colour, and named fonts with candidate faces. A colour
// or font is named by a dotted id: the groups, then the `id` attribute of a `color` (or `font`)
// element in the innermost group ("main.buttons.text").
//
// Its static part tells whether a font is installed (through fontconfig).
class InterfaceStyle {
public:
    // A colour given by its id or by its number.
    using ColorRef = std::variant<std::string, std::uint32_t>;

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

private:
    [[nodiscard]] pugi::xml_node element(std::string_view id, const char* kind) const;
    void recompose(pugi::xml_node color) const;
    void recomposeUnder(pugi::xml_node node) const;

    std::unique_ptr<pugi::xml_document> _data;
};

}  // namespace base::style
