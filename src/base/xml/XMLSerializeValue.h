#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <pugixml.hpp>

#include "base/xml/IXMLDescribed.h"
#include "base/xml/IXMLSerializable.h"

namespace base::xml {

// One value as XMLSerialize tells values apart: no value, a boolean, a number, a text, a list, an
// object (with readable properties, a form of its own, or both) or an XML node. Objects and nodes
// are held by reference: a value lives no longer than the run that reads it.
class XMLSerializeValue {
public:
    enum class Kind { None, Boolean, Number, Text, List, Object, Node };
    using List = std::vector<XMLSerializeValue>;

    struct Object {
        const IXMLDescribed* described = nullptr;
        const IXMLSerializable* serializable = nullptr;
    };

    XMLSerializeValue() = default;
    XMLSerializeValue(std::nullptr_t) {}
    XMLSerializeValue(bool value) : _value(value) {}
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
    XMLSerializeValue(N value) : _value(static_cast<double>(value)) {}
    XMLSerializeValue(std::string value) : _value(std::move(value)) {}
    XMLSerializeValue(std::string_view value) : _value(std::string(value)) {}
    XMLSerializeValue(const char* value) : _value(std::string(value)) {}
    XMLSerializeValue(List items) : _value(std::move(items)) {}
    XMLSerializeValue(pugi::xml_node node) : _value(node) {}
    template <class T>
        requires(std::is_base_of_v<IXMLDescribed, T> || std::is_base_of_v<IXMLSerializable, T>)
    XMLSerializeValue(const T& object) : _value(objectOf(object)) {}
    template <class T>
    XMLSerializeValue(const std::vector<T>& items) : _value(List(items.begin(), items.end())) {}
    template <class T>
    XMLSerializeValue(const std::optional<T>& value) {
        if (value) *this = XMLSerializeValue(*value);
    }

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(_value.index()); }
    [[nodiscard]] bool asBool() const { return std::get<bool>(_value); }
    [[nodiscard]] double asNumber() const { return std::get<double>(_value); }
    [[nodiscard]] const std::string& asText() const { return std::get<std::string>(_value); }
    [[nodiscard]] const List& asList() const { return std::get<List>(_value); }
    [[nodiscard]] const Object& asObject() const { return std::get<Object>(_value); }
    [[nodiscard]] pugi::xml_node asNode() const { return std::get<pugi::xml_node>(_value); }

    // The object's own form, when it has one.
    [[nodiscard]] const IXMLSerializable* serializable() const {
        return kind() == Kind::Object ? asObject().serializable : nullptr;
    }
    [[nodiscard]] const IXMLDescribed* described() const {
        return kind() == Kind::Object ? asObject().described : nullptr;
    }

private:
    template <class T>
    static Object objectOf(const T& object) {
        Object o;
        if constexpr (std::is_base_of_v<IXMLDescribed, T>) o.described = &object;
        else o.described = dynamic_cast<const IXMLDescribed*>(&object);
        if constexpr (std::is_base_of_v<IXMLSerializable, T>) o.serializable = &object;
        else o.serializable = dynamic_cast<const IXMLSerializable*>(&object);
        return o;
    }

    // In the order of Kind.
    std::variant<std::monostate, bool, double, std::string, List, Object, pugi::xml_node> _value;
};

}  // namespace base::xml
