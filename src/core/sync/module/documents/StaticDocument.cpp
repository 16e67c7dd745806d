/*
 * Passes the properties of a page-by-page document, its current page and page total included, to
 * the Document base and recognises the extensions of such files.
 */
#include "core/sync/module/documents/StaticDocument.h"

#include "core/sync/module/documents/EDocumentType.h"

namespace core::sync::module::documents {

StaticDocument::StaticDocument(std::string id, const std::string& extension, std::string title, std::string file,
                               std::uint32_t width, std::uint32_t height, std::uint32_t page,
                               std::uint32_t pagesTotal, std::string thumb, std::uint32_t thumbWidth,
                               std::uint32_t thumbHeight)
    : Document(std::move(id), EDocumentType::STATIC, extension, std::move(title), std::move(file), width, height,
               page, pagesTotal, std::move(thumb), thumbWidth, thumbHeight) {}

// The false flag asks for no cut to three characters, so "docx" and "xlsx" need entries beside
// "doc" and "xls".
bool StaticDocument::hasExtension(std::string_view extension) {
    return listed(extension, {"swf", "doc", "docx", "xls", "xlsx", "pdf"}, false);
}

}  // namespace core::sync::module::documents
