#pragma once

#include <string_view>

#include "core/sync/module/documents/Document.h"

namespace core::sync::module::documents {

// An audio or video file, always page 1 of 1; its file is the media's name, played over the main
// connection.
class MultimediaDocument : public Document {
public:
    MultimediaDocument(std::string id, const std::string& extension, std::string title, std::string file,
                       std::uint32_t width, std::uint32_t height, std::string thumb = "",
                       std::uint32_t thumbWidth = 0, std::uint32_t thumbHeight = 0, std::uint32_t duration = 0);

    [[nodiscard]] static bool hasExtension(std::string_view extension);

    // Seconds, as the server gives them.
    [[nodiscard]] std::uint32_t duration() const { return _duration; }
    [[nodiscard]] bool isAudio() const;

private:
    std::uint32_t _duration;
};

}  // namespace core::sync::module::documents
