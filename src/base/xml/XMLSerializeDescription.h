#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/xml/IXMLDescribed.h"
#include "base/xml/XMLSerializeValue.h"

namespace base::xml {

// What a class shows of itself to XMLSerialize: its name without package and its readable
// properties in declaration order, a base class's first. Each class keeps one as a static:
//
//   const XMLSerializeDescription& DrawingPoint::xmlDescription() const {
//       static const XMLSerializeDescription d("DrawingPoint", {
//           XMLSerializeDescription::property<&DrawingPoint::x>("x"),
//           XMLSerializeDescription::property<&DrawingPoint::y>("y")});
//       return d;
//   }
class XMLSerializeDescription {
public:
    using Reader = XMLSerializeValue (*)(const IXMLDescribed& owner);
    struct Property {
        std::string_view name;
        Reader read;
    };

    XMLSerializeDescription(std::string_view className, std::vector<Property> properties)
        : _className(className), _properties(std::move(properties)) {}
    // A derived class: the base's properties, then its own.
    XMLSerializeDescription(std::string_view className, const XMLSerializeDescription& base,
                            std::vector<Property> properties)
        : _className(className), _properties(base._properties) {
        _properties.insert(_properties.end(), properties.begin(), properties.end());
    }

    [[nodiscard]] std::string_view className() const { return _className; }
    [[nodiscard]] const std::vector<Property>& properties() const { return _properties; }

    // The property read by a const getter of the describing class. Objects and lists are held
    // by reference by the value read, so their getters must return references.
    template <auto Getter>
    [[nodiscard]] static Property property(std::string_view name) {
        using Traits = GetterTraits<decltype(Getter)>;
        using Class = typename Traits::Class;
        using Result = typename Traits::Result;
        static_assert(std::is_reference_v<Result> || byValue<Result>(),
                      "a getter of an object or a list must return a reference");
        return {name, [](const IXMLDescribed& owner) {
                    return XMLSerializeValue((static_cast<const Class&>(owner).*Getter)());
                }};
    }

private:
    template <class>
    struct GetterTraits;
    template <class R, class C>
    struct GetterTraits<R (C::*)() const> {
        using Class = C;
        using Result = R;
    };
    template <class R, class C>
    struct GetterTraits<R (C::*)() const noexcept> {
        using Class = C;
        using Result = R;
    };

    template <class T>
    static constexpr bool byValue() {
        return std::is_arithmetic_v<T> || std::is_same_v<T, std::string> ||
               std::is_same_v<T, std::optional<std::string>>;
    }

    std::string_view _className;
    std::vector<Property> _properties;
};

}  // namespace base::xml
