#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "base/xml/XMLSerializeOptions.h"

namespace base::xml {

// An object that gives XMLSerialize its own form instead of its properties.
class IXMLSerializable {
public:
    virtual ~IXMLSerializable() = default;

    // Appends the object's whole element, named `nodeName`, to `parent` and returns it.
    virtual pugi::xml_node getXMLValue(pugi::xml_node parent, const XMLSerializeOptions& options,
                                       std::string_view nodeName) const = 0;
    // The object's value as one attribute text, its parts joined by the options'
    // attributeSubSeperator.
    [[nodiscard]] virtual std::string getXMLAsAttribute(const XMLSerializeOptions& options) const = 0;
    // Whether the object may be written as attribute text.
    [[nodiscard]] virtual bool isXMLAttributeConvertible() const = 0;
};

}  // namespace base::xml
