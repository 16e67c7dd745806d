/*
 * Derives a whiteboard's identity from its number: index 3 gives id "wb3" and title "3".
 */
#include "core/sync/module/documents/BoardDocument.h"

#include <string>

#include "core/sync/module/documents/EDocumentType.h"

namespace core::sync::module::documents {

BoardDocument::BoardDocument(std::uint32_t index, std::uint32_t width, std::uint32_t height)
    : Document("wb" + std::to_string(index), EDocumentType::BOARD, "kwb", std::to_string(index), "", width, height),
      _index(index) {}

// The input is lower-cased and cut first, so "KWB2" matches "kwb".
bool BoardDocument::hasExtension(std::string_view extension) { return listed(extension, {"kwb"}, true); }

}  // namespace core::sync::module::documents
