#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serializer {

class Serializable;

// A text field: absent (null) is distinct from empty.
using Text = std::optional<std::string>;

// Read-only fields are written like the others; an answer that holds one fails to read.
enum class Access { ReadWrite, ReadOnly };

// What a record shows of itself to the writer and the reader, one call per field.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void text(std::string_view name, Text& value, Access access = Access::ReadWrite) = 0;
    virtual void integer(std::string_view name, std::int32_t& value, Access access = Access::ReadWrite) = 0;
    virtual void unsignedInteger(std::string_view name, std::uint32_t& value, Access access = Access::ReadWrite) = 0;
    virtual void real(std::string_view name, double& value, Access access = Access::ReadWrite) = 0;
    virtual void boolean(std::string_view name, bool& value, Access access = Access::ReadWrite) = 0;
    // A nested record, written under the field's name and filled in place when read.
    virtual void record(std::string_view name, Serializable& value, Access access = Access::ReadWrite) = 0;

    // A list of records of one kind; items read from an answer are appended.
    template <class T>
    void list(std::string_view name, std::vector<T>& items, Access access = Access::ReadWrite) {
        ListOf<T> list(items);
        listField(name, list, access);
    }

    // The type-erased view of a list that the writer and the reader work with.
    class List {
    public:
        virtual ~List() = default;
        [[nodiscard]] virtual std::size_t size() const = 0;
        [[nodiscard]] virtual Serializable& at(std::size_t i) = 0;
        // The qualified name of the only kind the list accepts.
        [[nodiscard]] virtual std::string_view itemKind() const = 0;
        // A new item made by the kind's default constructor, at the end.
        virtual Serializable& append() = 0;
        // Room for `count` more items, so that appending moves none.
        virtual void reserveMore(std::size_t count) = 0;
    };

protected:
    virtual void listField(std::string_view name, List& list, Access access) = 0;

private:
    template <class T>
    class ListOf final : public List {
    public:
        explicit ListOf(std::vector<T>& items) : _items(items) {}
        [[nodiscard]] std::size_t size() const override { return _items.size(); }
        [[nodiscard]] Serializable& at(std::size_t i) override { return _items[i]; }
        [[nodiscard]] std::string_view itemKind() const override { return T::kQualifiedKind; }
        Serializable& append() override { return _items.emplace_back(); }
        void reserveMore(std::size_t count) override { _items.reserve(_items.size() + count); }

    private:
        std::vector<T>& _items;
    };
};

}  // namespace serializer
