/*
 * Holds the values of one page and copies them between pages as a block; Document overrides both
 * methods and calls these versions in turn.
 */
#include "core/sync/module/documents/DocumentPage.h"

#include "base/events/Events.h"

namespace core::sync::module::documents {

DocumentPage::DocumentPage(std::string file, std::uint32_t width, std::uint32_t height, std::string thumb,
                           std::uint32_t thumbWidth, std::uint32_t thumbHeight)
    : _file(std::move(file)),
      _width(width),
      _height(height),
      _thumb(std::move(thumb)),
      _thumbWidth(thumbWidth),
      _thumbHeight(thumbHeight) {}

// Listeners belong to the object and are not copied.
void DocumentPage::setPropertiesFrom(const DocumentPage& other) {
    _file = other._file;
    _width = other._width;
    _height = other._height;
    _thumb = other._thumb;
    _thumbWidth = other._thumbWidth;
    _thumbHeight = other._thumbHeight;
}

// The page's file, size and thumbnail stay readable afterwards.
void DocumentPage::unload() { base::events::Events::removeAllListeners(this); }

}  // namespace core::sync::module::documents
