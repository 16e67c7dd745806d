#pragma once

#include <cstdint>
#include <string_view>

#include "core/sync/module/documents/Document.h"

namespace core::sync::module::documents {

// A numbered whiteboard: id "wb" and the number, the number as title, no file, page 1 of 1.
class BoardDocument : public Document {
public:
    static constexpr std::uint32_t kDefaultWidth = 744, kDefaultHeight = 558;

    explicit BoardDocument(std::uint32_t index, std::uint32_t width = kDefaultWidth,
                           std::uint32_t height = kDefaultHeight);

    // Compares the first three characters.
    [[nodiscard]] static bool hasExtension(std::string_view extension);

    [[nodiscard]] std::uint32_t index() const { return _index; }

private:
    std::uint32_t _index;
};

}  // namespace core::sync::module::documents
