#include "base/text/TextDefinition.h"

#include <algorithm>
#include <stdexcept>

#include "platform/value/Value.h"

namespace base::text {

TextDefinition::TextDefinition(std::string_view defaultLang, std::optional<std::vector<std::string>> languages) {
    if (languages) setSupportedLanguages(std::move(*languages));
    setDefaultLanguage(defaultLang);
    set(kDecimalSeparatorId, {",", ".", ","});
}

void TextDefinition::setDefaultLanguage(std::string_view language) {
    if (std::find(_supportedLanguages.begin(), _supportedLanguages.end(), language) == _supportedLanguages.end())
        throw std::invalid_argument(
            "Erreur dans textDefinitions: la langue par défaut spécifiée n'est pas supportée: " + std::string(language));
    _defaultLanguage = std::string(language);
}

void TextDefinition::setSupportedLanguages(std::vector<std::string> languages) {
    if (length() > 1)
        throw std::logic_error(
            "Impossible de modifier la liste des langues supportées car des textes ont déjà été définis.");
    _supportedLanguages = std::move(languages);
}

void TextDefinition::set(const std::string& id, const std::vector<std::string>& values) {
    auto& byLanguage = _texts[id];
    byLanguage.clear();
    for (std::size_t i = 0; i < values.size() && i < _supportedLanguages.size(); ++i)
        byLanguage[_supportedLanguages[i]] = values[i];
}

std::optional<std::string> TextDefinition::get(const std::string& id, std::optional<std::string_view> language) const {
    auto it = _texts.find(id);
    if (it == _texts.end()) throw std::out_of_range("Le texte demandé (" + id + ") n'est pas défini.");
    auto text = it->second.find(language ? *language : std::string_view(_defaultLanguage));
    if (text == it->second.end()) return std::nullopt;
    return text->second;
}

std::string TextDefinition::getFormattedNumber(double number, std::optional<std::string_view> language) const {
    std::string out = platform::numberToString(number);
    const auto point = out.find('.');
    if (point == std::string::npos) return out;
    if (auto separator = get(kDecimalSeparatorId, language)) out.replace(point, 1, *separator);
    return out;
}

}  // namespace base::text
