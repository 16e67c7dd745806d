#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace kelsim {

// The simulated back end's own writer of answer records: one element per field, text escaped
// by pugixml, indented by two spaces, no declaration.
class XmlWriter {
public:
    class Element {
    public:
        explicit Element(pugi::xml_node node) : _node(node) {}
        // A nested element (a record or a list).
        Element add(const char* name);
        // A leaf element holding a text; an empty text gives an empty element.
        Element& put(const char* name, std::string_view text);
        Element& put(const char* name, const char* text) { return put(name, std::string_view(text)); }
        Element& put(const char* name, long long number);
        Element& put(const char* name, unsigned number) { return put(name, static_cast<long long>(number)); }
        Element& put(const char* name, int number) { return put(name, static_cast<long long>(number)); }
        Element& put(const char* name, double number);
        // The Result record of every answer.
        Element& result(std::string_view status, std::string_view message);

    private:
        pugi::xml_node _node;
    };

    explicit XmlWriter(const char* rootName);
    [[nodiscard]] Element root() { return Element(_doc.document_element()); }
    [[nodiscard]] std::string str() const;

private:
    pugi::xml_document _doc;
};

}  // namespace kelsim
