#include "base/style/InterfaceStyle.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "base/log/ConsoleChannelORU.h"
#include "platform/display/HtmlText.h"
#include "platform/display/TextField.h"

namespace base::style {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::optional<std::uint32_t> hexValue(const char* text) {
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    unsigned long v = std::strtoul(text, &end, 16);
    if (*end) return std::nullopt;
    return static_cast<std::uint32_t>(v & 0xFFFFFF);
}

std::map<std::string, std::string> attributes(pugi::xml_node n) {
    std::map<std::string, std::string> out;
    for (auto a : n.attributes()) out[a.name()] = a.value();
    return out;
}

void debugLine(const std::string& line) {
    static const log::ConsoleChannelORU channel("InterfaceStyle");
    channel.error(line);
}

}  // namespace

InterfaceStyle::InterfaceStyle(std::unique_ptr<pugi::xml_document> definition) {
    if (definition) setDefinition(std::move(definition));
}

std::vector<std::string> InterfaceStyle::getAvailableFonts() {
    // The installed fonts do not change while the application runs.
    static const std::vector<std::string> fonts = [] {
        std::set<std::string> names;
        if (FcInit()) {
            FcPattern* pattern = FcPatternCreate();
            FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
            if (FcFontSet* set = FcFontList(nullptr, pattern, os)) {
                for (int i = 0; i < set->nfont; ++i) {
                    FcChar8* family = nullptr;
                    for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k)
                        names.insert(reinterpret_cast<const char*>(family));
                }
                FcFontSetDestroy(set);
            }
            FcObjectSetDestroy(os);
            FcPatternDestroy(pattern);
        }
        std::vector<std::string> out(names.begin(), names.end());
        std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
        return out;
    }();
    return fonts;
}

bool InterfaceStyle::isAvailableFont(std::string_view name) {
    const std::string wanted = lower(name);
    for (const auto& family : getAvailableFonts())
        if (lower(family) == wanted) return true;
    return false;
}

std::string InterfaceStyle::convertToHex(std::uint32_t value) {
    if (value == 0) return "000000";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", value);
    return buf;
}

void InterfaceStyle::setDefinition(std::unique_ptr<pugi::xml_document> definition) {
    _data = std::move(definition);
    recomposeColors();
}

namespace {

// The elements at a path of names below the root, in document order, through every element of
// each step.
void elementsAt(pugi::xml_node node, const std::vector<std::string>& names, std::size_t step,
                std::vector<pugi::xml_node>& out) {
    if (step == names.size()) {
        out.push_back(node);
        return;
    }
    for (auto c : node.children(names[step].c_str())) elementsAt(c, names, step + 1, out);
}

}  // namespace

void InterfaceStyle::append(pugi::xml_node partial) {
    if (partial.type() == pugi::node_document) partial = partial.find_child([](pugi::xml_node n) {
        return n.type() == pugi::node_element;
    });
    if (!partial) return;

    // The walked elements in depth-first document order with their paths below the root, checked
    // whole before the merge so that a bad partial changes nothing.
    struct Walked {
        pugi::xml_node node;
        std::vector<std::string> path;
    };
    std::vector<Walked> walked;
    auto walk = [&](auto& self, pugi::xml_node node, std::vector<std::string> path) -> void {
        if (walked.size() == kAppendWalk) return;
        walked.push_back({node, path});
        for (auto c : node.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                throw std::invalid_argument("InterfaceStyle.append: text in <" + std::string(node.name()) + ">");
            if (c.type() != pugi::node_element || c.first_child().type() != pugi::node_element) continue;
            auto below = path;
            below.emplace_back(c.name());
            self(self, c, std::move(below));
        }
    };
    walk(walk, partial, {});

    if (_data) {
        const pugi::xml_node root = _data->document_element();
        for (const Walked& w : walked) {
            bool byId = false;
            for (auto c : w.node.children())
                if (c.type() == pugi::node_element && c.first_attribute()) byId = true;
            for (auto c : w.node.children()) {
                if (c.type() != pugi::node_element) continue;
                auto path = w.path;
                path.emplace_back(c.name());
                std::vector<pugi::xml_node> candidates;
                elementsAt(root, path, 0, candidates);
                pugi::xml_node counterpart;
                for (auto n : candidates) {
                    if (byId && (!c.attribute("id") || std::string_view(n.attribute("id").value()) != c.attribute("id").value()))
                        continue;
                    counterpart = n;
                    break;
                }
                if (!counterpart) continue;
                for (auto a : c.attributes()) {
                    auto target = counterpart.attribute(a.name());
                    if (!target) target = counterpart.append_attribute(a.name());
                    target.set_value(a.value());
                }
            }
        }
    }
    recomposeColors();
}

pugi::xml_node InterfaceStyle::getXMLChild(pugi::xml_node node, std::string_view path,
                                           std::optional<std::string_view> id) const {
    const auto dot = path.find('.');
    const std::string first(path.substr(0, dot));
    const bool last = dot == std::string_view::npos;
    pugi::xml_node found;
    for (auto c : node.children(first.c_str())) {
        if (last && id && std::string_view(c.attribute("id").value()) != *id) continue;
        found = c;
        break;
    }
    if (!found) return {};
    if (!last && found.first_child()) return getXMLChild(found, path.substr(dot + 1), id);
    return found;
}

pugi::xml_node InterfaceStyle::element(std::string_view id, const char* kind) const {
    if (!_data) return {};
    const auto dot = id.rfind('.');
    const std::string path =
        dot == std::string_view::npos ? std::string(kind) : std::string(id.substr(0, dot)) + "." + kind;
    const std::string_view last = dot == std::string_view::npos ? id : id.substr(dot + 1);
    pugi::xml_node n = getXMLChild(_data->document_element(), path, last);
    return n && n.first_attribute() ? n : pugi::xml_node();
}

pugi::xml_node InterfaceStyle::getColorXML(std::string_view colorID) const {
    auto n = element(colorID, "color");
    if (!n) debugLine("Erreur dans InterfaceStyle.getColor: la couleur '" + std::string(colorID) + "' n'est pas définie.");
    return n;
}

std::optional<std::string> InterfaceStyle::getColor(std::string_view colorID) const {
    auto n = getColorXML(colorID);
    if (!n) return std::nullopt;
    std::string v = n.attribute("value").value();
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::toupper(c); });
    return v;
}

std::optional<std::uint32_t> InterfaceStyle::getColorNumber(std::string_view colorID) const {
    auto n = getColorXML(colorID);
    return n ? hexValue(n.attribute("value").value()) : std::nullopt;
}

std::optional<std::map<std::string, std::string>> InterfaceStyle::getColorObject(std::string_view colorID) const {
    auto n = getColorXML(colorID);
    if (!n) return std::nullopt;
    return attributes(n);
}

double InterfaceStyle::getColorIntensity(std::string_view colorID) const {
    auto n = element(colorID, "color");
    if (!n) {
        debugLine("Erreur dans InterfaceStyle.getColorIntensity: la couleur '" + std::string(colorID) +
                  "' n'est pas définie.");
        return -1;
    }
    auto a = n.attribute("intensity");
    return a ? a.as_double() / 100 : -1;
}

std::uint32_t InterfaceStyle::composeColor(const ColorRef& baseColor, const ColorRef& olColor, double olAlpha,
                                           bool useOlIntensity) const {
    std::uint32_t base = 0;
    if (auto* id = std::get_if<std::string>(&baseColor)) {
        auto n = element(*id, "color");
        base = n ? hexValue(n.attribute("value").value()).value_or(0) : 0;
    } else {
        base = std::get<std::uint32_t>(baseColor) & 0xFFFFFF;
    }
    std::uint32_t overlay = 0;
    if (auto* id = std::get_if<std::string>(&olColor)) {
        auto n = element(*id, "color");
        if (n) {
            overlay = hexValue(n.attribute("value").value()).value_or(0);
            if (useOlIntensity && n.attribute("intensity")) olAlpha = olAlpha * n.attribute("intensity").as_double() / 100;
        } else {
            olAlpha = 0;
        }
    } else {
        overlay = std::get<std::uint32_t>(olColor) & 0xFFFFFF;
    }
    const double a = std::clamp(olAlpha / 100, 0.0, 1.0);
    if (a == 1) return overlay;
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double b = (base >> shift) & 0xFF, o = (overlay >> shift) & 0xFF;
        out |= static_cast<std::uint32_t>(std::lround(b * (1 - a) + o * a)) << shift;
    }
    return out;
}

void InterfaceStyle::recompose(pugi::xml_node color) const {
    const double opacity = color.attribute("olOpacity") ? color.attribute("olOpacity").as_double() : 0;
    const std::uint32_t v = composeColor(std::string(color.attribute("base").value()),
                                         std::string(color.attribute("ol").value()), opacity, true);
    auto value = color.attribute("value");
    if (!value) value = color.append_attribute("value");
    value.set_value(convertToHex(v).c_str());
}

void InterfaceStyle::recomposeUnder(pugi::xml_node node) const {
    for (auto c : node.children()) {
        if (c.type() != pugi::node_element) continue;
        if (std::string_view(c.name()) == "color") {
            if (std::string_view(c.attribute("type").value()) == "composed") recompose(c);
        } else if (c.first_child()) {
            recomposeUnder(c);
        }
    }
}

void InterfaceStyle::recomposeColors() {
    if (_data) recomposeUnder(_data->document_element());
    updateStyleElements();
}

void InterfaceStyle::updateColor(std::string_view colorID, const std::map<std::string, std::string>& attrs,
                                 bool autoRecomposeColors) {
    auto n = element(colorID, "color");
    if (!n) {
        debugLine("Erreur dans InterfaceStyle.updateColor: la couleur '" + std::string(colorID) + "' n'est pas définie.");
        return;
    }
    for (const auto& [name, text] : attrs) {
        std::string value = text;
        if (name == "olOpacity" || name == "intensity") {
            char* end = nullptr;
            const double d = std::strtod(text.c_str(), &end);
            if (end != text.c_str() && !*end && d < 1) value = std::to_string(std::lround(d * 100));
        }
        auto a = n.attribute(name.c_str());
        if (!a) a = n.append_attribute(name.c_str());
        a.set_value(value.c_str());
    }
    if (std::string_view(n.attribute("type").value()) != "precise") recompose(n);
    if (autoRecomposeColors && colorID.starts_with("main.")) recomposeColors();
    updateStyleElements(colorID);
}

pugi::xml_node InterfaceStyle::getFontXML(std::string_view fontID) const {
    auto n = element(fontID, "font");
    if (!n) debugLine("Erreur dans InterfaceStyle.getFont: la fonte '" + std::string(fontID) + "' n'est pas définie.");
    return n;
}

std::optional<std::string> InterfaceStyle::getFont(std::string_view fontID) const {
    auto n = getFontXML(fontID);
    if (!n) return std::nullopt;
    const std::string face = n.attribute("face").value();
    if (face.find(',') == std::string::npos) return face;
    std::size_t start = 0;
    while (start <= face.size()) {
        std::size_t comma = face.find(',', start);
        if (comma == std::string::npos) comma = face.size();
        std::string family = face.substr(start, comma - start);
        if (isAvailableFont(family)) return family;
        start = comma + 1;
    }
    debugLine("Erreur dans InterfaceStyle.getFont: la fonte '" + std::string(fontID) + "' n'est pas définie.");
    return std::nullopt;
}

std::optional<std::map<std::string, std::string>> InterfaceStyle::getFontObject(std::string_view fontID) const {
    auto n = getFontXML(fontID);
    if (!n) return std::nullopt;
    return attributes(n);
}

// --- element styling ---

namespace {
using platform::display::TextFormat;

const std::string* text(const InterfaceStyle::ElementStyle& style, std::string_view key) {
    auto it = style.find(key);
    return it == style.end() ? nullptr : std::get_if<std::string>(&it->second);
}

bool isOn(pugi::xml_attribute a) { return std::string_view(a.value()) == "1"; }

// A format property set by its name; names the format lacks are left alone.
void setProperty(TextFormat& f, std::string_view name, const InterfaceStyle::StyleValue& v) {
    const double* number = std::get_if<double>(&v);
    const bool* flag = std::get_if<bool>(&v);
    const std::string* word = std::get_if<std::string>(&v);
    if (number && name == "size") f.size = *number;
    if (number && name == "color") f.color = static_cast<std::uint32_t>(*number) & 0xFFFFFF;
    if (number && name == "indent") f.indent = *number;
    if (number && name == "leading") f.leading = *number;
    if (number && name == "letterSpacing") f.letterSpacing = *number;
    if (flag && name == "bold") f.bold = *flag;
    if (flag && name == "italic") f.italic = *flag;
    if (flag && name == "underline") f.underline = *flag;
    if (word && name == "align") {
        if (*word == "left") f.align = platform::display::TextAlign::Left;
        if (*word == "center") f.align = platform::display::TextAlign::Center;
        if (*word == "right") f.align = platform::display::TextAlign::Right;
    }
}

// The field's text in upper case, its mark-up as it was: the runs are upper-cased, not the tags
// or the entities.
void capitalize(platform::display::TextField& field) {
    auto paragraphs = platform::display::HtmlText::parse(field.htmlText(), field.defaultTextFormat(), field.multiline());
    for (auto& p : paragraphs)
        for (auto& run : p.runs) {
            gchar* upper = g_utf8_strup(run.text.c_str(), gssize(run.text.size()));
            run.text = upper;
            g_free(upper);
        }
    field.setHtmlText(platform::display::HtmlText::toHtml(paragraphs));
}
}  // namespace

platform::display::ColorTransform InterfaceStyle::getColorTransform(std::string_view colorID) const {
    return platform::display::ColorTransform::tint(getColorNumber(colorID).value_or(0));
}

InterfaceStyle::StyledFormat InterfaceStyle::getTextFormat(const ElementStyle& style, StyledFormat format) const {
    for (const auto& [name, value] : style) {
        const std::string* word = std::get_if<std::string>(&value);
        if (name == "fontDefinition") {
            if (!word || word->find('.') == std::string::npos) continue;
            const pugi::xml_node font = element(*word, "font");
            if (!font) continue;
            if (auto a = font.attribute("capitalize")) format.capitalize = isOn(a);
            if (auto a = font.attribute("bold")) format.format.bold = isOn(a);
            if (auto a = font.attribute("italic")) format.format.italic = isOn(a);
            if (auto a = font.attribute("underline")) format.format.underline = isOn(a);
            if (auto a = font.attribute("size")) format.format.size = a.as_int();
            if (font.attribute("face"))
                if (auto face = getFont(*word)) format.format.font = *face;
        } else if (name == "font" && word) {
            if (auto face = getFont(*word)) format.format.font = *face;
        } else if (name == "color" && word) {
            if (auto c = getColorNumber(*word)) format.format.color = *c;
        } else {
            setProperty(format.format, name, value);
        }
    }
    return format;
}

void InterfaceStyle::stylizeElement(TextFormat& format, const ElementStyle& style) const {
    format = getTextFormat(style, {format, std::nullopt}).format;
}

void InterfaceStyle::apply(platform::display::DisplayObject& element, const ElementStyle& style) {
    if (auto* field = dynamic_cast<platform::display::TextField*>(&element)) {
        const StyledFormat styled = getTextFormat(style, {field->getTextFormat(), std::nullopt});
        if (styled.capitalize.value_or(false)) capitalize(*field);
        field->setTextFormat(styled.format);
        field->setDefaultTextFormat(styled.format);
        return;
    }
    auto it = style.find("color");
    if (it == style.end()) return;
    platform::display::ColorTransform ct = element.colorTransform();
    if (const auto* id = std::get_if<std::string>(&it->second); id && !id->empty())
        ct.setColor(getColorNumber(*id).value_or(0));
    else if (const auto* n = std::get_if<double>(&it->second); n && *n != 0)
        ct.setColor(static_cast<std::uint32_t>(*n) & 0xFFFFFF);
    else
        return;
    element.setColorTransform(ct);
}

void InterfaceStyle::stylizeElement(platform::display::DisplayObject& element, ElementStyle style,
                                    bool addToStyledList) {
    const bool isField = dynamic_cast<platform::display::TextField*>(&element) != nullptr;
    auto colour = style.find("color");
    const bool hasColour =
        colour != style.end() && ((std::holds_alternative<std::string>(colour->second) &&
                                   !std::get<std::string>(colour->second).empty()) ||
                                  (std::holds_alternative<double>(colour->second) && std::get<double>(colour->second) != 0));
    if (!isField && !hasColour) return;
    apply(element, style);
    if (!addToStyledList || !_memorize) return;
    std::erase_if(_styled, [](const Styled& s) { return !s.element; });
    for (Styled& s : _styled)
        if (s.element.get() == &element) {
            for (auto& [name, value] : style) s.style.insert_or_assign(name, value);
            return;
        }
    _styled.push_back({&element, std::move(style)});
}

void InterfaceStyle::updateStyleElements(std::optional<std::string_view> colorID) {
    if (!_memorize) return;
    std::erase_if(_styled, [](const Styled& s) { return !s.element; });
    // Restyling may reach code that styles more elements: the walk goes over a copy.
    const auto records = _styled;
    for (const Styled& s : records) {
        const std::string* colour = text(s.style, "color");
        if (colorID && (!colour || *colour != *colorID)) continue;
        auto it = s.style.find("color");
        if (it == s.style.end()) continue;
        if (auto* e = s.element.get()) apply(*e, ElementStyle{{"color", it->second}});
    }
}

void InterfaceStyle::setMemorizeStyledElements(bool on) {
    _memorize = on;
    if (!on) _styled.clear();
}

std::size_t InterfaceStyle::styledElementCount() const {
    std::erase_if(_styled, [](const Styled& s) { return !s.element; });
    return _styled.size();
}

}  // namespace base::style
