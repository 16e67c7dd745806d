#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "serializer/ClassMap.h"
#include "serializer/Deserialized.h"
#include "serializer/Serializable.h"

namespace serializer {

// The mapping of web API records to XML and back.
//
// Writing: one child element per field, named exactly as the field; booleans "1" and "0";
// numbers in decimal; null and empty texts as empty elements; lists as one item element per
// record, named by the item's element name. The text form has no declaration, one child a line
// indented by two spaces a level, and self-closing empty elements.
//
// Reading: each field takes the first child element of its name (case counts, elements in a
// namespace never match), else the first attribute of its name, else keeps its default. List
// items take their kind from the class map, or from a "type" attribute that names the one kind
// the list accepts: an answer never chooses what class is built.
class Serializer {
public:
    // Deeper documents are refused before they are read.
    static constexpr std::size_t kMaxDepth = 100;

    // The record as an element tree: a document whose one child is the record's element.
    [[nodiscard]] static pugi::xml_document serializeSerializable(const Serializable& record);
    // The text that the web API client posts.
    [[nodiscard]] static std::string serializeToText(const Serializable& record);
    // An element (or any node) as text, in the layout described above.
    [[nodiscard]] static std::string toXMLString(const pugi::xml_node& node);

    // Fills `target` from `element`; an empty text on success, else why the read failed (the
    // target may then be partly filled and is not to be used).
    [[nodiscard]] static std::string deserializeInto(Serializable& target, const pugi::xml_node& element,
                                                     const ClassMap& classMap = {});

    // A new record of kind T, made by its default constructor and filled from `element`.
    template <class T>
    [[nodiscard]] static Deserialized<T> deserializeSerializable(const pugi::xml_node& element,
                                                                 const ClassMap& classMap = {}) {
        Deserialized<T> out{T{}, {}};
        out.error = deserializeInto(*out.record, element, classMap);
        if (!out.error.empty()) out.record.reset();
        return out;
    }

    // Parses an answer body: well-formed UTF-8 XML without a DOCTYPE, at most kMaxDepth deep.
    // An empty body (or white space) gives an empty document and no error.
    [[nodiscard]] static std::string parse(std::string_view body, pugi::xml_document& into);

    // Parses the body and reads its root element into a new T. An empty body reads as a record
    // that keeps every default (so its Result fails).
    template <class T>
    [[nodiscard]] static Deserialized<T> deserializeText(std::string_view body, const ClassMap& classMap = {}) {
        pugi::xml_document doc;
        if (std::string error = parse(body, doc); !error.empty()) return Deserialized<T>::failure(std::move(error));
        if (!doc.document_element()) return {T{}, {}};
        return deserializeSerializable<T>(doc.document_element(), classMap);
    }

    // A body as it may go to a log: cut to `maxChars` bytes (whole characters), then its secrets masked.
    [[nodiscard]] static std::string bodyForLog(std::string_view body, std::size_t maxChars = 1000);
};

}  // namespace serializer
