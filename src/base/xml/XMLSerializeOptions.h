#pragma once

#include <optional>
#include <string>

#include "base/html/HTMLToolsConvertOptions.h"

namespace base::xml {

// The options of one run of XMLSerialize, in the order of its constructor arguments.
struct XMLSerializeOptions {
    // Write the readable properties that the object's type declares.
    bool readDescription = true;
    // Write simple values as attributes.
    bool useAttributes = true;
    // Booleans as "1" and "0" instead of "true" and "false".
    bool byteBooleans = true;
    // A list of simple values as one attribute.
    bool singleLineArrays = true;
    // Between the items of a list in one attribute.
    std::string singleLineSeperator = "|";
    // Between the parts of one item's attribute form (IXMLSerializable objects).
    std::string attributeSubSeperator = ",";
    // Texts pass the HTML encoder before they become attributes.
    bool htmlStringEncode = true;
    // The encoder's options; none for its defaults.
    std::optional<html::HTMLToolsConvertOptions> htmlStringOptions;
};

}  // namespace base::xml
