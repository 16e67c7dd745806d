#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "base/xml/XMLSerializeOptions.h"
#include "base/xml/XMLSerializeValue.h"

namespace base::xml {

// Writes any value as one XML element, from the readable properties that its class declares
// (IXMLDescribed): simple values become attributes, a list of simple values one attribute with a
// separator, everything else child elements, recursively. An IXMLSerializable object gives its
// own form instead.
//
// Forms that plain property names cannot carry are written so that nothing is lost and every name
// is an XML name: a list written as an element holds one "item" element per entry, with its
// position in an "index" attribute; with attributes off, a number or a boolean becomes an element
// named after its property holding its text; a text kept from the HTML encoder is escaped once,
// by the XML writer.
class XMLSerialize {
public:
    // Appends the element of `object` to `parent` and returns it. The element is named
    // `nodeName`, else after the object's class. `skipFirstLevel` writes an IXMLSerializable
    // object by its properties at this level only.
    static pugi::xml_node serializeInto(pugi::xml_node parent, const XMLSerializeValue& object,
                                        std::optional<std::string_view> nodeName = std::nullopt,
                                        const XMLSerializeOptions& options = XMLSerializeOptions{},
                                        bool skipFirstLevel = false);
    // The element alone, as the only child of a new document.
    [[nodiscard]] static pugi::xml_document serialize(const XMLSerializeValue& object,
                                                      std::optional<std::string_view> nodeName = std::nullopt,
                                                      const XMLSerializeOptions& options = XMLSerializeOptions{},
                                                      bool skipFirstLevel = false);

    // A node as XML text on one line, without declaration.
    [[nodiscard]] static std::string toXMLString(const pugi::xml_node& node);
};

}  // namespace base::xml
