#include "kel-sim/XmlWriter.h"

#include <cstdio>
#include <sstream>

namespace kelsim {

XmlWriter::Element XmlWriter::Element::add(const char* name) { return Element(_node.append_child(name)); }

XmlWriter::Element& XmlWriter::Element::put(const char* name, std::string_view text) {
    pugi::xml_node child = _node.append_child(name);
    if (!text.empty()) child.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
    return *this;
}

XmlWriter::Element& XmlWriter::Element::put(const char* name, long long number) {
    return put(name, std::to_string(number));
}

XmlWriter::Element& XmlWriter::Element::put(const char* name, double number) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", number);
    return put(name, std::string_view(buf));
}

XmlWriter::Element& XmlWriter::Element::result(std::string_view status, std::string_view message) {
    add("Result").put("Status", status).put("Message", message);
    return *this;
}

XmlWriter::XmlWriter(const char* rootName) { _doc.append_child(rootName); }

std::string XmlWriter::str() const {
    std::ostringstream out;
    _doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace kelsim
