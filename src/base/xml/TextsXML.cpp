#include "base/xml/TextsXML.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/app/App.h"
#include "base/events/Events.h"
#include "base/html/HTMLTools.h"
#include "base/ui/Language.h"
#include "base/xml/TextPath.h"
#include "platform/host/Host.h"

namespace base::xml {

TextsXML::TextsXML(ui::Language* language, std::unique_ptr<pugi::xml_document> sourceXML) : _language(language) {
    if (sourceXML) setXml(std::move(sourceXML));
}

TextsXML::~TextsXML() = default;

ui::Language* TextsXML::language() const { return _language ? _language : &app::App::language(); }

void TextsXML::load(std::optional<std::string> url) {
    if (!url) {
        forward(TEXT_LOAD_ERROR);
        throw std::invalid_argument("TextsXML.load: L'URL fourni est invalide. null");
    }
    using events::Events;
    using platform::events::Listener;
    _loading.release();
    _loading += Events::subscribe(this, LOADED, Listener::bind(this, &TextsXML::loadedHandler));
    _loading += Events::subscribe(this, LOAD_ERROR, Listener::bind(this, &TextsXML::errorHandler));
    _loading += Events::subscribe(this, PARSE_ERROR, Listener::bind(this, &TextsXML::parseErrorHandler));
    XMLLoader::load(std::move(url));
}

void TextsXML::forward(const char* type) {
    platform::events::Event e(type);
    dispatchEvent(e);
}

void TextsXML::loadedHandler(platform::events::Event&) {
    stopListening();
    forward(TEXT_LOADED);
}

void TextsXML::errorHandler(platform::events::Event&) {
    stopListening();
    forward(TEXT_LOAD_ERROR);
}

void TextsXML::parseErrorHandler(platform::events::Event&) {
    stopListening();
    forward(TEXT_PARSE_ERROR);
}

void TextsXML::unload() {
    _loading.release();
    events::Events::removeAllListeners(this);
    XMLLoader::unload();
}

std::optional<std::string> TextsXML::lookup(std::string_view path, std::string_view code) const {
    const pugi::xml_document* doc = xml();
    return doc ? TextPath::find(*doc, path, code) : std::nullopt;
}

const pugi::xml_document* TextsXML::english() {
    const std::string file = languageFilePath("en-CA");
    if (url() == file) return nullptr;
    if (!_englishRead) {
        _englishRead = true;
        std::ifstream in(platform::host::Host::get().packageDir() + "/" + file, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        if (in) _english = parse(text.str());
    }
    return _english.get();
}

std::string TextsXML::getText(std::string_view path, const ui::Language* lang) {
    const ui::Language* l = lang ? lang : language();
    if (auto text = lookup(path, l->language())) return *text;
    const pugi::xml_document* fallback = english();
    std::optional<std::string> text = fallback ? TextPath::find(*fallback, path, ui::Language::ENGLISH) : std::nullopt;
    // An attribute that is not there is no fault.
    if (!text && path.find('@') != std::string_view::npos) return {};
    if (_missing.insert(std::string(path)).second)
        _log.error("Impossible d'extraire le texte '" + std::string(path) + "': " +
                   (text ? "le texte anglais le remplace." : "son chemin le remplace."));
    return text ? *text : std::string(path);
}

std::string TextsXML::getHTMLText(std::string_view path, const ui::Language* lang) {
    return html::HTMLTools::getHTMLText(getText(path, lang));
}

std::string TextsXML::languageCodeFor(std::string_view language, std::string_view localization) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    if (lower(language) != "fr") return "en-CA";
    const std::string region = lower(localization);
    if (region == "fr" || region == "be" || region == "ch" || region == "lu") return "fr-FR";
    return "fr-CA";
}

std::string TextsXML::languageFilePath(std::string_view code) {
    for (const char* known : kLanguageCodes)
        if (code == known) return std::string("assets/mobile_") + known + ".xml";
    return "assets/mobile_en-CA.xml";
}

}  // namespace base::xml
