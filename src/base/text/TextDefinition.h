#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base::text {

// A small in-code table of texts in several languages. Every table starts with the text
// "decimalSeperator": "," for the first supported language, "." for the second and "," for the
// third. Misuse (an unsupported default, a language list changed after texts were defined, an
// undefined text) throws std::logic_error with the table's own messages.
class TextDefinition {
public:
    explicit TextDefinition(std::string_view defaultLang = "en",
                            std::optional<std::vector<std::string>> languages = std::nullopt);

    // The number of distinct text ids defined.
    [[nodiscard]] std::uint32_t length() const { return static_cast<std::uint32_t>(_texts.size()); }

    [[nodiscard]] const std::string& defaultLanguage() const { return _defaultLanguage; }
    void setDefaultLanguage(std::string_view language);
    [[nodiscard]] const std::vector<std::string>& supportedLanguages() const { return _supportedLanguages; }
    void setSupportedLanguages(std::vector<std::string> languages);

    // The i-th value under the i-th supported language; a redefinition replaces every language.
    void set(const std::string& id, const std::vector<std::string>& values);
    // The text in the language (the default one when none is given); none when the id has no text
    // in that language.
    [[nodiscard]] std::optional<std::string> get(const std::string& id,
                                                 std::optional<std::string_view> language = std::nullopt) const;
    // The number's shortest text with "." replaced by the language's decimal separator.
    [[nodiscard]] std::string getFormattedNumber(double number,
                                                 std::optional<std::string_view> language = std::nullopt) const;

    static constexpr const char* kDecimalSeparatorId = "decimalSeperator";

private:
    std::string _defaultLanguage;
    std::vector<std::string> _supportedLanguages{"fr", "en", "es"};
    std::map<std::string, std::map<std::string, std::string, std::less<>>> _texts;
};

}  // namespace base::text
