#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/console/ConsoleChannel.h"
#include "base/xml/XMLLoader.h"
#include "platform/events/Lifetime.h"

namespace base::ui {
class Language;
}

namespace base::xml {

// The language file of the application and every lookup of a user-visible text by a dotted
// path: "views.viewLogin.title", "views.viewHome.languages.0@value". A step that reads as a
// number picks a child by its index; a last step with "@name" asks for an attribute; a text
// written per language (child elements or attributes named by the two-letter code) answers in
// the lookup's language.
//
// A path that finds nothing in the file reads the English file's text, and the path itself when
// that has none either, with one error line per path, so that an incomplete file still gives every
// screen its texts; an attribute that is not there gives "" quietly.
class TextsXML : public XMLLoader {
public:
    static constexpr const char* TEXT_LOADED = "TextsXML.Loaded";
    static constexpr const char* TEXT_LOAD_ERROR = "TextsXML.Error";
    static constexpr const char* TEXT_PARSE_ERROR = "TextsXML.ParseError";

    // The language files that exist: the application's language is always one of these.
    static constexpr const char* kLanguageCodes[] = {"en-CA", "fr-CA", "fr-FR"};

    // No language: the application's own, shared, so that a change of its code is seen at once.
    explicit TextsXML(ui::Language* language = nullptr, std::unique_ptr<pugi::xml_document> sourceXML = nullptr);
    ~TextsXML() override;

    [[nodiscard]] ui::Language* language() const;
    void setLanguage(ui::Language* language) { _language = language; }
    // Replaces the document without any event.
    using XMLLoader::setXml;

    // A missing address sends "TextsXML.Error" and raises an error.
    void load(std::optional<std::string> url) override;
    void unload() override;

    [[nodiscard]] std::string getText(std::string_view path, const ui::Language* language = nullptr);
    // getText with the bracket mark-up turned into display HTML.
    [[nodiscard]] std::string getHTMLText(std::string_view path, const ui::Language* language = nullptr);

    // The language file for a language and localisation: French of France, Belgium, Switzerland
    // or Luxembourg reads "fr-FR", other French "fr-CA", any other language "en-CA".
    [[nodiscard]] static std::string languageCodeFor(std::string_view language, std::string_view localization);
    // "assets/mobile_" + code + ".xml" for one of kLanguageCodes; any other code gives the
    // English file, so that no outside text ever reaches the path.
    [[nodiscard]] static std::string languageFilePath(std::string_view code);

    // The lookup itself; none when the path finds nothing.
    [[nodiscard]] std::optional<std::string> lookup(std::string_view path, std::string_view code) const;

private:
    void loadedHandler(platform::events::Event& e);
    void errorHandler(platform::events::Event& e);
    void parseErrorHandler(platform::events::Event& e);
    void stopListening() { _loading.release(); }
    void forward(const char* type);

    // The English file's document, read once on the first path the file lacks.
    const pugi::xml_document* english();

    ui::Language* _language;
    std::unique_ptr<pugi::xml_document> _english;
    bool _englishRead = false;
    std::set<std::string, std::less<>> _missing;  // the paths told of already
    console::ConsoleChannel _log{"TextsXML"};
    // The subscriptions of the load under way.
    platform::events::Lifetime _loading;
};

}  // namespace base::xml
