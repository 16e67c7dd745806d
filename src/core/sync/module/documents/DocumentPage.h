#pragma once

#include <cstdint>
#include <string>

#include "base/geom/Size.h"
#include "platform/events/EventDispatcher.h"

namespace core::sync::module::documents {

// One page of a document: its file, relative to the session's application address (for a media
// document, the media's name), its size in pixels and a thumbnail that no producer fills.
class DocumentPage : public platform::events::EventDispatcher {
public:
    DocumentPage(std::string file, std::uint32_t width, std::uint32_t height, std::string thumb = "",
                 std::uint32_t thumbWidth = 0, std::uint32_t thumbHeight = 0);
    ~DocumentPage() override = default;

    [[nodiscard]] const std::string& file() const { return _file; }
    [[nodiscard]] std::uint32_t width() const { return _width; }
    [[nodiscard]] std::uint32_t height() const { return _height; }
    [[nodiscard]] const std::string& thumb() const { return _thumb; }
    [[nodiscard]] std::uint32_t thumbWidth() const { return _thumbWidth; }
    [[nodiscard]] std::uint32_t thumbHeight() const { return _thumbHeight; }
    // A new size of width by height at scale 1.
    [[nodiscard]] base::geom::Size size() const { return base::geom::Size(_width, _height); }

    // Copies another page's file, size and thumbnail; fires nothing.
    virtual void setPropertiesFrom(const DocumentPage& other);
    // Drops the page's listeners.
    virtual void unload();

protected:
    friend class Document;

    std::string _file;
    std::uint32_t _width;
    std::uint32_t _height;
    std::string _thumb;
    std::uint32_t _thumbWidth;
    std::uint32_t _thumbHeight;
};

}  // namespace core::sync::module::documents
