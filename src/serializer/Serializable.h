#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "serializer/FieldVisitor.h"

namespace serializer {

// The base of every record that travels on the web API. C++ has no reflection: each record lists
// its fields once, in fields(), base fields first, and the writer and the reader both walk that
// list. The element name of a record is its root name, else the name of its kind.
class Serializable {
public:
    explicit Serializable(Text rootName = std::nullopt) : _rootName(std::move(rootName)) {}
    virtual ~Serializable() = default;
    Serializable(const Serializable&) = default;
    Serializable& operator=(const Serializable&) = default;
    Serializable(Serializable&&) = default;
    Serializable& operator=(Serializable&&) = default;

    [[nodiscard]] const Text& getRootName() const { return _rootName; }
    [[nodiscard]] std::string_view elementName() const { return _rootName ? *_rootName : kindName(); }

    // The kind's own name ("UApi") and its qualified name ("core::api::UApi").
    [[nodiscard]] virtual std::string_view kindName() const = 0;
    [[nodiscard]] virtual std::string_view qualifiedKindName() const = 0;

    // Hands every field to the visitor, in writing order. The writer only reads through the
    // references it is given.
    virtual void fields(FieldVisitor& visitor) = 0;

protected:
    Text _rootName;
};

}  // namespace serializer

// Names a record kind inside its class: KEL_SERIALIZABLE(APIActivity, "core::api").
#define KEL_SERIALIZABLE(Kind, Namespace)                                                   \
public:                                                                                     \
    static constexpr std::string_view kKind = #Kind;                                        \
    static constexpr std::string_view kQualifiedKind = Namespace "::" #Kind;                \
    [[nodiscard]] std::string_view kindName() const override { return kKind; }              \
    [[nodiscard]] std::string_view qualifiedKindName() const override { return kQualifiedKind; }
