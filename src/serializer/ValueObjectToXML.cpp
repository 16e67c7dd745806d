#include "serializer/ValueObjectToXML.h"

#include <string>

#include "platform/value/Value.h"
#include "serializer/Serializable.h"
#include "serializer/XMLToValueObject.h"

namespace serializer {

void ValueObjectToXML::getObjectXML(const Serializable& record, pugi::xml_node element) {
    ValueObjectToXML writer(element);
    // fields() hands out references for both directions; writing only reads them.
    const_cast<Serializable&>(record).fields(writer);
}

pugi::xml_node ValueObjectToXML::getNode(std::string_view name, std::string_view value) {
    pugi::xml_node node = _element.append_child(std::string(name).c_str());
    const std::string_view trimmed = XMLToValueObject::trim(value);
    if (!trimmed.empty()) node.append_child(pugi::node_pcdata).set_value(std::string(trimmed).c_str());
    return node;
}

void ValueObjectToXML::text(std::string_view name, Text& value, Access) { getNode(name, value ? *value : ""); }

void ValueObjectToXML::integer(std::string_view name, std::int32_t& value, Access) {
    getNode(name, std::to_string(value));
}

void ValueObjectToXML::unsignedInteger(std::string_view name, std::uint32_t& value, Access) {
    getNode(name, std::to_string(value));
}

void ValueObjectToXML::real(std::string_view name, double& value, Access) {
    getNode(name, platform::numberToString(value));
}

void ValueObjectToXML::boolean(std::string_view name, bool& value, Access) { getNode(name, value ? "1" : "0"); }

void ValueObjectToXML::record(std::string_view name, Serializable& value, Access) {
    getObjectXML(value, getNode(name, {}));
}

void ValueObjectToXML::listField(std::string_view name, List& list, Access) {
    pugi::xml_node node = getNode(name, {});
    for (std::size_t i = 0; i < list.size(); ++i) {
        Serializable& item = list.at(i);
        getObjectXML(item, node.append_child(std::string(item.elementName()).c_str()));
    }
}

}  // namespace serializer
