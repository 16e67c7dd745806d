#pragma once

#include <string_view>

#include "core/sync/module/documents/Document.h"

namespace core::sync::module::documents {

// A document shown page by page as it stands: a word-processor, spreadsheet or PDF file.
class StaticDocument : public Document {
public:
    StaticDocument(std::string id, const std::string& extension, std::string title, std::string file,
                   std::uint32_t width, std::uint32_t height, std::uint32_t page = 1, std::uint32_t pagesTotal = 1,
                   std::string thumb = "", std::uint32_t thumbWidth = 0, std::uint32_t thumbHeight = 0);

    [[nodiscard]] static bool hasExtension(std::string_view extension);
};

}  // namespace core::sync::module::documents
