#include "base/xml/TextsXML.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include "base/app/App.h"
#include "base/events/Events.h"
#include "base/html/HTMLTools.h"
#include "base/ui/Language.h"

namespace base::xml {

namespace {

using Nodes = std::vector<pugi::xml_node>;

bool isText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

bool hasElementChildren(const pugi::xml_node& n) {
    for (auto c : n.children())
        if (c.type() == pugi::node_element) return true;
    return false;
}

std::string markup(const pugi::xml_node& n) {
    std::ostringstream out;
    n.print(out, "", pugi::format_raw);
    return out.str();
}

// A list as text: one simple element gives its text, one text node its value, anything else
// the mark-up of every node, one a line.
std::string textOf(const Nodes& list) {
    if (list.size() == 1) {
        const auto& n = list.front();
        if (isText(n)) return n.value();
        if (!hasElementChildren(n)) {
            std::string text;
            for (auto c : n.children())
                if (isText(c)) text += c.value();
            return text;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += '\n';
        out += isText(list[i]) ? std::string(list[i].value()) : markup(list[i]);
    }
    return out;
}

std::string attributesOf(const Nodes& list, const std::string& name) {
    std::string out;
    for (const auto& n : list)
        if (auto a = n.attribute(name.c_str())) out += a.value();
    return out;
}

bool isIndex(std::string_view step) {
    for (char c : step)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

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
    Events::addListener(this, LOADED, Listener::bind(this, &TextsXML::loadedHandler));
    Events::addListener(this, LOAD_ERROR, Listener::bind(this, &TextsXML::errorHandler));
    Events::addListener(this, PARSE_ERROR, Listener::bind(this, &TextsXML::parseErrorHandler));
    XMLLoader::load(std::move(url));
}

void TextsXML::stopListening() {
    using events::Events;
    using platform::events::Listener;
    Events::removeListener(this, LOADED, Listener::bind(this, &TextsXML::loadedHandler));
    Events::removeListener(this, LOAD_ERROR, Listener::bind(this, &TextsXML::errorHandler));
    Events::removeListener(this, PARSE_ERROR, Listener::bind(this, &TextsXML::parseErrorHandler));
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
    events::Events::removeAllListeners(this);
    XMLLoader::unload();
}

std::optional<std::string> TextsXML::lookup(std::string_view path, std::string_view code) const {
    const pugi::xml_document* doc = xml();
    if (!doc) return std::nullopt;
    std::vector<std::string> steps;
    for (std::size_t start = 0;;) {
        std::size_t dot = path.find('.', start);
        steps.emplace_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    std::optional<std::string> attribute;
    if (auto at = steps.back().find('@', 1); at != std::string::npos) {
        attribute = steps.back().substr(at + 1);
        steps.back().resize(at);
    }

    Nodes list{doc->document_element()};
    for (const auto& step : steps) {
        if (list.empty()) return std::nullopt;
        const pugi::xml_node node = list.front();
        Nodes next;
        if (isIndex(step)) {
            const std::size_t index = step.empty() ? 0 : std::stoul(step);
            std::size_t i = 0;
            for (auto c : node.children()) {
                if (i++ == index) {
                    next.push_back(c);
                    break;
                }
            }
        } else {
            for (auto c : node.children(step.c_str()))
                if (c.type() == pugi::node_element) next.push_back(c);
        }
        list = std::move(next);
    }

    const std::string lang(code);
    if (!lang.empty()) {
        Nodes perLanguage;
        for (const auto& n : list)
            for (auto c : n.children(lang.c_str()))
                if (c.type() == pugi::node_element) perLanguage.push_back(c);
        if (!perLanguage.empty()) return attribute ? attributesOf(perLanguage, *attribute) : textOf(perLanguage);
    }
    if (attribute) return attributesOf(list, *attribute);
    if (list.empty()) return std::nullopt;
    if (!lang.empty())
        if (auto a = list.front().attribute(lang.c_str())) return std::string(a.value());
    return textOf(list);
}

std::string TextsXML::getText(std::string_view path, const ui::Language* lang) {
    const ui::Language* l = lang ? lang : language();
    if (auto text = lookup(path, l->language())) return *text;
    const std::string message = "Impossible d'extraire le texte '" + std::string(path) + "'.";
    if (app::App::isDebugBuild()) throw std::runtime_error(message);
    _log.error(message);
    return {};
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
