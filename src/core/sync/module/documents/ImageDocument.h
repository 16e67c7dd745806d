#pragma once

#include <string_view>

#include "core/sync/module/documents/Document.h"

namespace core::sync::module::documents {

// A picture, always page 1 of 1. Its extension keeps the first three characters only ("tif").
class ImageDocument : public Document {
public:
    ImageDocument(std::string id, const std::string& extension, std::string title, std::string file,
                  std::uint32_t width, std::uint32_t height, std::string thumb = "", std::uint32_t thumbWidth = 0,
                  std::uint32_t thumbHeight = 0);

    // Compares the first three characters.
    [[nodiscard]] static bool hasExtension(std::string_view extension);
};

}  // namespace core::sync::module::documents
