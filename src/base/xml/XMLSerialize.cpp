#include "base/xml/XMLSerialize.h"

#include <sstream>

#include "base/html/HTMLTools.h"
#include "base/xml/IXMLSerializable.h"
#include "base/xml/XMLSerializeDescription.h"
#include "platform/value/Value.h"

namespace base::xml {

namespace {

using Kind = XMLSerializeValue::Kind;

constexpr const char* kItem = "item";
constexpr const char* kIndex = "index";

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool attributeConvertible(const XMLSerializeValue& v) {
    const auto* own = v.serializable();
    return own && own->isXMLAttributeConvertible();
}

// Simple values may become attributes.
bool isSimple(const XMLSerializeValue& v) {
    switch (v.kind()) {
        case Kind::Boolean:
        case Kind::Number: return true;
        case Kind::Text: return !hasLineBreak(v.asText());
        case Kind::Object: return attributeConvertible(v);
        case Kind::List:
            for (const auto& item : v.asList())
                if (item.kind() == Kind::List || !isSimple(item)) return false;
            return true;
        case Kind::None:
        case Kind::Node: return false;
    }
    return false;
}

std::string booleanText(bool b, bool asByte) {
    if (asByte) return b ? "1" : "0";
    return b ? "true" : "false";
}

// The plain text form of a list item.
std::string plainText(const XMLSerializeValue& v, const XMLSerializeOptions& options) {
    switch (v.kind()) {
        case Kind::Boolean: return booleanText(v.asBool(), false);
        case Kind::Number: return platform::numberToString(v.asNumber());
        case Kind::Text: return v.asText();
        case Kind::Object:
            if (const auto* own = v.serializable()) return own->getXMLAsAttribute(options);
            return {};
        default: return {};
    }
}

std::string joinedList(const XMLSerializeValue::List& items, const XMLSerializeOptions& options) {
    std::string out;
    if (!items.empty() && attributeConvertible(items.front())) {
        for (const auto& item : items) {
            std::string part = plainText(item, options);
            if (!out.empty()) out += options.singleLineSeperator;
            out += part;
        }
        return out;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += options.singleLineSeperator;
        out += plainText(items[i], options);
    }
    return out;
}

std::string attributeText(const XMLSerializeValue& v, const XMLSerializeOptions& options) {
    switch (v.kind()) {
        case Kind::Boolean: return booleanText(v.asBool(), options.byteBooleans);
        case Kind::Number: return platform::numberToString(v.asNumber());
        case Kind::Text:
            // Unencoded, the text is escaped once, by the XML writer.
            if (!options.htmlStringEncode) return v.asText();
            return html::HTMLTools::encodeHTML(v.asText(),
                                               options.htmlStringOptions.value_or(html::HTMLToolsConvertOptions{}));
        case Kind::Object: return v.serializable()->getXMLAsAttribute(options);
        case Kind::List: return joinedList(v.asList(), options);
        default: return {};
    }
}

std::string_view classNameOf(const XMLSerializeValue& v) {
    switch (v.kind()) {
        case Kind::None: return "null";
        case Kind::Boolean: return "Boolean";
        case Kind::Number: return "Number";
        case Kind::Text: return "String";
        case Kind::List: return "Array";
        case Kind::Node: return "XML";
        case Kind::Object:
            if (const auto* d = v.described()) return d->xmlDescription().className();
            return "Object";
    }
    return "Object";
}

class Writer {
public:
    explicit Writer(const XMLSerializeOptions& options) : _options(options) {}

    pugi::xml_node element(pugi::xml_node parent, const XMLSerializeValue& object, std::string_view name,
                           bool skipFirstLevel) const {
        if (const auto* own = object.serializable(); own && !skipFirstLevel)
            return own->getXMLValue(parent, _options, name);
        pugi::xml_node node = parent.append_child(std::string(name).c_str());
        switch (object.kind()) {
            case Kind::Object:
                if (const auto* d = object.described(); d && _options.readDescription)
                    for (const auto& p : d->xmlDescription().properties()) property(node, p.name, p.read(*d));
                break;
            case Kind::List: {
                const auto& items = object.asList();
                for (std::size_t i = 0; i < items.size(); ++i) item(node, i, items[i]);
                break;
            }
            case Kind::Boolean:
            case Kind::Number: node.text().set(attributeText(object, _options).c_str()); break;
            case Kind::Text: node.append_child(pugi::node_pcdata).set_value(object.asText().c_str()); break;
            case Kind::Node: node.append_copy(object.asNode()); break;
            case Kind::None: break;
        }
        return node;
    }

private:
    void property(pugi::xml_node node, std::string_view name, const XMLSerializeValue& v) const {
        const std::string key(name);
        if (_options.useAttributes && isSimple(v) && (v.kind() != Kind::List || _options.singleLineArrays)) {
            node.append_attribute(key.c_str()).set_value(attributeText(v, _options).c_str());
        } else if (v.kind() == Kind::Node) {
            node.append_copy(v.asNode());
        } else if (v.kind() == Kind::Text) {
            node.append_child(pugi::node_pcdata).set_value(v.asText().c_str());
        } else if (v.kind() == Kind::Boolean || v.kind() == Kind::Number) {
            node.append_child(key.c_str()).text().set(attributeText(v, _options).c_str());
        } else {
            element(node, v, name, false);
        }
    }

    // One entry of a list written as an element.
    void item(pugi::xml_node node, std::size_t index, const XMLSerializeValue& v) const {
        pugi::xml_node child;
        switch (v.kind()) {
            case Kind::Object:
            case Kind::List: child = element(node, v, kItem, false); break;
            case Kind::Text:
                child = node.append_child(kItem);
                child.append_child(pugi::node_pcdata).set_value(v.asText().c_str());
                break;
            case Kind::Boolean:
            case Kind::Number:
                child = node.append_child(kItem);
                child.text().set(attributeText(v, _options).c_str());
                break;
            case Kind::Node:
                child = node.append_child(kItem);
                child.append_copy(v.asNode());
                break;
            case Kind::None: child = node.append_child(kItem); break;
        }
        child.prepend_attribute(kIndex).set_value(static_cast<unsigned long long>(index));
    }

    const XMLSerializeOptions& _options;
};

}  // namespace

pugi::xml_node XMLSerialize::serializeInto(pugi::xml_node parent, const XMLSerializeValue& object,
                                           std::optional<std::string_view> nodeName,
                                           const XMLSerializeOptions& options, bool skipFirstLevel) {
    return Writer(options).element(parent, object, nodeName.value_or(classNameOf(object)), skipFirstLevel);
}

pugi::xml_document XMLSerialize::serialize(const XMLSerializeValue& object, std::optional<std::string_view> nodeName,
                                           const XMLSerializeOptions& options, bool skipFirstLevel) {
    pugi::xml_document doc;
    serializeInto(doc, object, nodeName, options, skipFirstLevel);
    return doc;
}

std::string XMLSerialize::toXMLString(const pugi::xml_node& node) {
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace base::xml
