#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "serializer/ClassMap.h"
#include "serializer/FieldVisitor.h"

namespace serializer {

// Fills a record from an element, field by field (see Serializer for the rules). A failure
// throws XMLToValueObject::Error, which Serializer turns into a failed read.
class XMLToValueObject final : public FieldVisitor {
public:
    struct Error {
        std::string message;
    };

    static void deserializeXMLIntoSerializable(Serializable& record, const pugi::xml_node& element,
                                               const ClassMap& classMap);

    // Shared text rules.
    [[nodiscard]] static std::string_view trim(std::string_view text);
    // "0", "false" (in any case) and "" are false; any other text is true.
    [[nodiscard]] static bool readBoolean(std::string_view text);
    // An element's text: its markup when it holds elements, else its text content, trimmed.
    [[nodiscard]] static std::string elementText(const pugi::xml_node& element);

    void text(std::string_view name, Text& value, Access access) override;
    void integer(std::string_view name, std::int32_t& value, Access access) override;
    void unsignedInteger(std::string_view name, std::uint32_t& value, Access access) override;
    void real(std::string_view name, double& value, Access access) override;
    void boolean(std::string_view name, bool& value, Access access) override;
    void record(std::string_view name, Serializable& value, Access access) override;

protected:
    void listField(std::string_view name, List& list, Access access) override;

private:
    explicit XMLToValueObject(const ClassMap& classMap) : _classMap(classMap) {}

    // The element being filled and whether it lies in a default namespace.
    struct Scope {
        pugi::xml_node element;
        bool inNamespace;
    };
    // A child element of the scope that fields may name: outside any namespace, the first of
    // its name. Each scope's children are indexed once, as the record's fields are read.
    struct Child {
        std::string_view name;
        pugi::xml_node element;
    };
    // A step of the path to the field being read; its text is made only for an error.
    struct Step {
        std::string_view field;
        const char* item = nullptr;  // list items: the item's element name and place from 1
        std::size_t index = 0;
    };

    void getSerializableObjectFromXML(Serializable& record, Scope scope);
    // The first child element named `name` outside any namespace.
    [[nodiscard]] std::optional<Scope> child(std::string_view name);
    [[nodiscard]] pugi::xml_attribute attribute(std::string_view name) const;
    // The value of a simple field: the child's text, else the attribute's; none when neither.
    // The view lives until the next field is read.
    [[nodiscard]] std::optional<std::string_view> simpleValue(std::string_view name, Access access);
    [[nodiscard]] std::string_view itemKind(const pugi::xml_node& item, bool inNamespace) const;
    [[noreturn]] void fail(std::string_view field, const std::string& why) const;
    [[noreturn]] void fail(const Step& step, const std::string& why) const;

    const ClassMap& _classMap;
    Scope _scope{};
    // The index of each open scope, kept from one record to the next.
    std::vector<std::vector<Child>> _indexes;
    std::size_t _level = 0;
    std::size_t _cursor = 0;  // where the next field is looked for first: fields come in order
    std::vector<Step> _path;
    std::string _text;
};

}  // namespace serializer
