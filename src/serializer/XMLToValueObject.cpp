#include "serializer/XMLToValueObject.h"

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
    const Scope outer = _scope;
    _scope = scope;
    record.fields(*this);
    _scope = outer;
}

std::optional<XMLToValueObject::Scope> XMLToValueObject::child(std::string_view name) const {
    for (pugi::xml_node c : _scope.element.children()) {
        if (c.type() != pugi::node_element) continue;
        const bool ns = defaultNamespace(c, _scope.inNamespace);
        if (!ns && !hasPrefix(c) && name == c.name()) return Scope{c, ns};
    }
    return std::nullopt;
}

void XMLToValueObject::fail(std::string_view field, const std::string& why) const {
    std::string where;
    for (const auto& p : _path) where += p + "/";
    where += field;
    throw Error{where + ": " + why};
}

std::optional<std::string> XMLToValueObject::simpleValue(std::string_view name, Access access) {
    if (auto c = child(name)) {
        if (access == Access::ReadOnly) fail(name, "the answer sets a read-only field");
        return elementText(c->element);
    }
    const std::string key(name);
    if (pugi::xml_attribute a = _scope.element.attribute(key.c_str())) {
        if (access == Access::ReadOnly) fail(name, "the answer sets a read-only field");
        return std::string(trim(a.value()));
    }
    return std::nullopt;
}

void XMLToValueObject::text(std::string_view name, Text& value, Access access) {
    if (auto v = simpleValue(name, access)) value = std::move(*v);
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
        _path.emplace_back(name);
        getSerializableObjectFromXML(value, *c);
        _path.pop_back();
        return;
    }
    if (_scope.element.attribute(std::string(name).c_str())) fail(name, "a record cannot be read from an attribute");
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
        if (_scope.element.attribute(std::string(name).c_str())) fail(name, "a list cannot be read from an attribute");
        return;
    }
    if (access == Access::ReadOnly) fail(name, "the answer sets a read-only field");
    std::size_t index = 0;
    for (pugi::xml_node item : c->element.children()) {
        if (item.type() == pugi::node_pcdata || item.type() == pugi::node_cdata) {
            if (!trim(item.value()).empty()) fail(name, "the list holds text besides its items");
            continue;
        }
        if (item.type() != pugi::node_element) continue;
        ++index;
        const std::string label = std::string(name) + "/" + item.name() + "[" + std::to_string(index) + "]";
        const bool ns = defaultNamespace(item, c->inNamespace);
        const std::string_view kind = itemKind(item, ns);
        if (kind.empty())
            fail(label, "the item's kind is unknown: its element is not in the class map and it has no type attribute");
        if (kind != list.itemKind())
            fail(label, "an item of kind '" + std::string(kind) + "' does not belong in a list of " +
                            std::string(list.itemKind()));
        _path.push_back(label);
        getSerializableObjectFromXML(list.append(), Scope{item, ns});
        _path.pop_back();
    }
}

}  // namespace serializer
