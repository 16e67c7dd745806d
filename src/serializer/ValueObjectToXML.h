#pragma once

#include <pugixml.hpp>

#include "serializer/FieldVisitor.h"

namespace serializer {

// Writes a record's fields as child elements of an element.
class ValueObjectToXML final : public FieldVisitor {
public:
    // Appends one child per field of `record` to `element`.
    static void getObjectXML(const Serializable& record, pugi::xml_node element);

    void text(std::string_view name, Text& value, Access access) override;
    void integer(std::string_view name, std::int32_t& value, Access access) override;
    void unsignedInteger(std::string_view name, std::uint32_t& value, Access access) override;
    void real(std::string_view name, double& value, Access access) override;
    void boolean(std::string_view name, bool& value, Access access) override;
    void record(std::string_view name, Serializable& value, Access access) override;

protected:
    void listField(std::string_view name, List& list, Access access) override;

private:
    explicit ValueObjectToXML(pugi::xml_node element) : _element(element) {}
    // One element with its text; no text at all for an empty one.
    pugi::xml_node getNode(std::string_view name, std::string_view value);

    pugi::xml_node _element;
};

}  // namespace serializer
