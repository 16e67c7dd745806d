#pragma once

namespace base::xml {

class XMLSerializeDescription;

// An object whose type declares its readable properties to XMLSerialize, in one table per class.
class IXMLDescribed {
public:
    virtual ~IXMLDescribed() = default;

    [[nodiscard]] virtual const XMLSerializeDescription& xmlDescription() const = 0;
};

}  // namespace base::xml
