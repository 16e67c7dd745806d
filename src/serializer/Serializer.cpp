#include "serializer/Serializer.h"

#include <exception>

#include "base/log/LogRedactor.h"
#include "base/utils/Utf8.h"
#include "serializer/ValueObjectToXML.h"
#include "serializer/XMLToValueObject.h"

namespace serializer {

namespace {

void escape(std::string& out, std::string_view s, bool attribute) {
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default: out += c;
        }
    }
}

bool isText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

void print(std::string& out, const pugi::xml_node& node, std::size_t depth) {
    if (node.type() == pugi::node_document) {
        for (pugi::xml_node c : node.children())
            if (c.type() == pugi::node_element) print(out, c, depth);
        return;
    }
    if (isText(node)) {
        escape(out, node.value(), false);
        return;
    }
    if (node.type() != pugi::node_element) return;

    out += '<';
    out += node.name();
    for (pugi::xml_attribute a : node.attributes()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        escape(out, a.value(), true);
        out += '"';
    }
    bool elements = false;
    std::string text;
    for (pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_element) elements = true;
        if (isText(c)) text += c.value();
    }
    if (!elements) {
        if (text.empty()) {
            out += "/>";
            return;
        }
        out += '>';
        escape(out, text, false);
    } else {
        out += ">\n";
        const std::string indent((depth + 1) * 2, ' ');
        for (pugi::xml_node c : node.children()) {
            if (c.type() == pugi::node_element) {
                out += indent;
                print(out, c, depth + 1);
                out += '\n';
            } else if (isText(c) && !XMLToValueObject::trim(c.value()).empty()) {
                out += indent;
                escape(out, XMLToValueObject::trim(c.value()), false);
                out += '\n';
            }
        }
        out.append(depth * 2, ' ');
    }
    out += "</";
    out += node.name();
    out += '>';
}

// Whether an element lies more than kMaxDepth levels down (the document element is level 1),
// walked without recursion.
bool tooDeep(const pugi::xml_document& doc) {
    std::size_t depth = 0;  // levels above the node
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (depth >= Serializer::kMaxDepth && n.type() == pugi::node_element) return true;
        if (pugi::xml_node c = n.first_child()) {
            n = c;
            ++depth;
            continue;
        }
        while (!n.next_sibling()) {
            n = n.parent();
            if (n == doc) return false;
            --depth;
        }
        n = n.next_sibling();
    }
    return false;
}

}  // namespace

pugi::xml_document Serializer::serializeSerializable(const Serializable& record) {
    pugi::xml_document doc;
    ValueObjectToXML::getObjectXML(record, doc.append_child(std::string(record.elementName()).c_str()));
    return doc;
}

std::string Serializer::serializeToText(const Serializable& record) {
    return toXMLString(serializeSerializable(record));
}

std::string Serializer::toXMLString(const pugi::xml_node& node) {
    std::string out;
    print(out, node, 0);
    return out;
}

std::string Serializer::deserializeInto(Serializable& target, const pugi::xml_node& element, const ClassMap& classMap) {
    if (!element || element.type() != pugi::node_element) return "no element to read";
    try {
        XMLToValueObject::deserializeXMLIntoSerializable(target, element, classMap);
    } catch (const XMLToValueObject::Error& e) {
        return e.message;
    } catch (const std::exception& e) {
        return std::string("reading failed: ") + e.what();
    }
    return {};
}

std::string Serializer::parse(std::string_view body, pugi::xml_document& into) {
    into.reset();
    if (XMLToValueObject::trim(body).empty()) return {};
    if (!base::utils::utf8::valid(body)) return "the answer is not valid UTF-8";
    const pugi::xml_parse_result r =
        into.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!r) {
        into.reset();
        return std::string("the answer is not well-formed XML: ") + r.description() + " (byte " +
               std::to_string(r.offset) + ")";
    }
    for (pugi::xml_node c : into.children()) {
        if (c.type() == pugi::node_doctype) {
            into.reset();
            return "the answer has a DOCTYPE, which is not accepted";
        }
    }
    if (tooDeep(into)) {
        into.reset();
        return "the answer is nested deeper than " + std::to_string(kMaxDepth) + " levels";
    }
    return {};
}

std::string Serializer::bodyForLog(std::string_view body, std::size_t maxChars) {
    // Cut first, so that the redactor never reads more than the cap; a secret cut in its middle
    // reads as one that never ends, and is masked to the end.
    if (body.size() <= maxChars) return base::log::LogRedactor::redact(body);
    std::size_t cut = maxChars;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
    return base::log::LogRedactor::redact(body.substr(0, cut)) + "... (" + std::to_string(body.size()) + " bytes)";
}

}  // namespace serializer
