#include "base/xml/TextPath.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <sstream>
#include <vector>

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

// The index a step of digits names; one too large to count reads as past every end.
std::size_t indexOf(std::string_view step) {
    if (step.empty()) return 0;
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(step.data(), step.data() + step.size(), index);
    return ec == std::errc() ? index : std::numeric_limits<std::size_t>::max();
}

}  // namespace

std::optional<std::string> TextPath::find(const pugi::xml_document& doc, std::string_view path, std::string_view code) {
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

    Nodes list{doc.document_element()};
    for (const auto& step : steps) {
        if (list.empty()) return std::nullopt;
        const pugi::xml_node node = list.front();
        Nodes next;
        if (isIndex(step)) {
            const std::size_t index = indexOf(step);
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

}  // namespace base::xml
