#include "serializer/XMLToValueObject.h"

#include <algorithm>
#include <cstring>

#include "platform/value/Value.h"
#include "serializer/Serializable.h"
#include "serializer/Serializer.h"

namespace serializer {

namespace {

bool hasPrefix(const pugi::xml_node& node) { return std::strchr(node.name(), ':') != nullptr; }

// Whether `node` inherits a default namespace from its own "xmlns" or, without one, its parent's.
bool defaultNamespace(const pugi::xml_node& node, bool parentHasOne) {
    if (pugi::xml_attribute a = node.attribute("xmlns")) return a.value()[0] != '\0';
    return parentHasOne;
}

bool defaultNamespaceFromAncestors(pugi::xml_node node) {
    for (; node && node.type() == pugi::node_element; node = node.parent())
        if (pugi::xml_attribute a = node.attribute("xmlns")) return a.value()[0] != '\0';
    return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Up to this many children, duplicate names are found by comparing every pair.
constexpr std::size_t kPairwiseUpTo = 32;

}  // namespace

std::string_view XMLToValueObject::trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool XMLToValueObject::readBoolean(std::string_view text) {
    if (text.empty() || text == "0") return false;
    if (text.size() != 5) return true;
    static constexpr std::string_view kFalse = "false";
    for (std::size_t i = 0; i < 5; ++i)
        if ((text[i] | 0x20) != kFalse[i]) return true;
    return false;
}

std::string XMLToValueObject::elementText(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node c : element.children()) {
        if (c.type() == pugi::node_element) return Serializer::toXMLString(element);
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    }
    return std::string(trim(text));
}

void XMLToValueObject::deserializeXMLIntoSerializable(Serializable& record, const pugi::xml_node& element,
                                                      const ClassMap& classMap) {
    XMLToValueObject reader(classMap);
    reader.getSerializableObjectFromXML(record, {element, defaultNamespaceFromAncestors(element)});
}

void XMLToValueObject::getSerializableObjectFromXML(Serializable& record, Scope scope) {
    if (_indexes.size() <= _level) _indexes.emplace_back();
    std::vector<Child>& index = _indexes[_level];
    index.clear();
    for (pugi::xml_node c = scope.element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (scope.inNamespace ? defaultNamespace(c, true) : c.first_attribute() && defaultNamespace(c, false)) continue;
        // The name's length and whether it has a prefix, in one pass.
        const char* name = c.name();
        std::size_t n = 0;
        bool prefixed = false;
        for (; name[n]; ++n) prefixed = prefixed || name[n] == ':';
        if (!prefixed) index.push_back({std::string_view(name, n), c});
    }
    // Only the first of a name counts: later ones leave the index. Names in a record are few,
    // and a long run of them is sorted instead of compared pair by pair.
    if (index.size() <= kPairwiseUpTo) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < index.size(); ++i) {
            bool seen = false;
            for (std::size_t k = 0; k < kept && !seen; ++k) seen = index[k].name == index[i].name;
            if (!seen) index[kept++] = index[i];
        }
        index.resize(kept);
    } else {
        std::vector<std::size_t> order(index.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return index[a].name < index[b].name; });
        std::vector<bool> later(index.size());
        for (std::size_t i = 1; i < order.size(); ++i) later[order[i]] = index[order[i]].name == index[order[i - 1]].name;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < index.size(); ++i)
            if (!later[i]) index[kept++] = index[i];
        index.resize(kept);
    }
    struct Restore {
        XMLToValueObject& self;
        const Scope scope;
        const std::size_t cursor;
        ~Restore() {
            --self._level;
            self._scope = scope;
            self._cursor = cursor;
        }
    } restore{*this, _scope, _cursor};
    ++_level;
    _scope = scope;
    _cursor = 0;
    record.fields(*this);
}

std::optional<XMLToValueObject::Scope> XMLToValueObject::child(std::string_view name) {
    const std::vector<Child>& index = _indexes[_level - 1];
    for (std::size_t n = 0, i = _cursor; n < index.size(); ++n, i = i + 1 == index.size() ? 0 : i + 1) {
        if (index[i].name != name) continue;
        _cursor = i + 1 == index.size() ? 0 : i + 1;
        return Scope{index[i].element, false};
    }
    return std::nullopt;
}

pugi::xml_attribute XMLToValueObject::attribute(std::string_view name) const {
    for (pugi::xml_attribute a = _scope.element.first_attribute(); a; a = a.next_attribute())
        if (name == a.name()) return a;
    return {};
}

void XMLToValueObject::fail(std::string_view field, const std::string& why) const {
    std::string where;
    for (const Step& p : _path) {
        where += p.field;
        if (p.item) where += std::string("/") + p.item + "[" + std::to_string(p.index) + "]";
        where += "/";
    }
    where += field;
    throw Error{where + ": " + why};
}

void XMLToValueObject::fail(const Step& step, const std::string& why) const {
    fail(std::string(step.field) + "/" + step.item + "[" + std::to_string(step.index) + "]", why);
}

std::optional<std::string_view> XMLToValueObject::simpleValue(std::string_view name, Access access) {
    if (auto c = child(name)) {
        if (access == Access::ReadOnly) fail(name, "the answer sets a read-only field");
        // Most fields hold one run of text, read where it lies.
        const pugi::xml_node first = c->element.first_child();
        if (!first) return std::string_view();
        if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
            return trim(first.value());
        _text = elementText(c->element);
        return std::string_view(_text);
    }
    if (pugi::xml_attribute a = attribute(name)) {
        if (access == Access::ReadOnly) fail(name, "the answer sets a read-only field");
        return trim(a.value());
    }
    return std::nullopt;
}

void XMLToValueObject::text(std::string_view name, Text& value, Access access) {
    if (auto v = simpleValue(name, access)) value = std::string(*v);
}

void XMLToValueObject::integer(std::string_view name, std::int32_t& value, Access access) {
    if (auto v = simpleValue(name, access)) value = static_cast<std::int32_t>(platform::wrapUint32(platform::parseNumber(*v)));
}

void XMLToValueObject::unsignedInteger(std::string_view name, std::uint32_t& value, Access access) {
    if (auto v = simpleValue(name, access)) value = platform::wrapUint32(platform::parseNumber(*v));
}

void XMLToValueObject::real(std::string_view name, double& value, Access access) {
    if (auto v = simpleValue(name, access)) value = platform::parseNumber(*v);
}

void XMLToValueObject::boolean(std::string_view name, bool& value, Access access) {
    if (auto v = simpleValue(name, access)) value = readBoolean(*v);
}

void XMLToValueObject::record(std::string_view name, Serializable& value, Access access) {
    if (auto c = child(name)) {
        if (access == Access::ReadOnly) fail(name, "the answer sets a read-only field");
        _path.push_back({name});
        getSerializableObjectFromXML(value, *c);
        _path.pop_back();
        return;
    }
    if (attribute(name)) fail(name, "a record cannot be read from an attribute");
}

std::string_view XMLToValueObject::itemKind(const pugi::xml_node& item, bool inNamespace) const {
    if (!inNamespace && !hasPrefix(item)) {
        for (const auto& [elementName, kind] : _classMap)
            if (elementName == item.name()) return kind;
    }
    if (pugi::xml_attribute type = item.attribute("type")) return trim(type.value());
    return {};
}

void XMLToValueObject::listField(std::string_view name, List& list, Access access) {
    auto c = child(name);
    if (!c) {
        if (attribute(name)) fail(name, "a list cannot be read from an attribute");
        return;
    }
    if (access == Access::ReadOnly) fail(name, "the answer sets a read-only field");
    std::size_t elements = 0;
    for (pugi::xml_node item = c->element.first_child(); item; item = item.next_sibling())
        elements += item.type() == pugi::node_element;
    list.reserveMore(elements);
    std::size_t index = 0;
    for (pugi::xml_node item : c->element.children()) {
        if (item.type() == pugi::node_pcdata || item.type() == pugi::node_cdata) {
            if (!trim(item.value()).empty()) fail(name, "the list holds text besides its items");
            continue;
        }
        if (item.type() != pugi::node_element) continue;
        const Step step{name, item.name(), ++index};
        const bool ns = defaultNamespace(item, c->inNamespace);
        const std::string_view kind = itemKind(item, ns);
        if (kind.empty())
            fail(step, "the item's kind is unknown: its element is not in the class map and it has no type attribute");
        if (kind != list.itemKind())
            fail(step, "an item of kind '" + std::string(kind) + "' does not belong in a list of " +
                           std::string(list.itemKind()));
        _path.push_back(step);
        getSerializableObjectFromXML(list.append(), Scope{item, ns});
        _path.pop_back();
    }
}

}  // namespace serializer
