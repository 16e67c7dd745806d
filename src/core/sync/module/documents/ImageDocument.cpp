/*
 * Hands a picture's properties to the Document base with page and page total both set to 1, and
 * tests extensions against the picture list.
 */
#include "core/sync/module/documents/ImageDocument.h"

#include "core/sync/module/documents/EDocumentType.h"

namespace core::sync::module::documents {

ImageDocument::ImageDocument(std::string id, const std::string& extension, std::string title, std::string file,
                             std::uint32_t width, std::uint32_t height, std::string thumb, std::uint32_t thumbWidth,
                             std::uint32_t thumbHeight)
    : Document(std::move(id), EDocumentType::IMAGE, lowerCase(extension, true), std::move(title), std::move(file),
               width, height, 1, 1, std::move(thumb), thumbWidth, thumbHeight) {}

// The true flag limits the comparison to three characters, so "tiff" passes as "tif" and "pict" as
// "pic".
bool ImageDocument::hasExtension(std::string_view extension) {
    return listed(extension, {"jpg", "gif", "bmp", "png", "tif", "pic"}, true);
}

}  // namespace core::sync::module::documents
