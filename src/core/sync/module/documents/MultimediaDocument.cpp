/*
 * Builds a single-page document for audio or video, keeping the duration beside the base's
 * properties, and answers from extension lists whether a file is media and whether it is audio.
 */
#include "core/sync/module/documents/MultimediaDocument.h"

#include "core/sync/module/documents/EDocumentType.h"

namespace core::sync::module::documents {

MultimediaDocument::MultimediaDocument(std::string id, const std::string& extension, std::string title,
                                       std::string file, std::uint32_t width, std::uint32_t height,
                                       std::string thumb, std::uint32_t thumbWidth, std::uint32_t thumbHeight,
                                       std::uint32_t duration)
    : Document(std::move(id), EDocumentType::MULTIMEDIA, extension, std::move(title), std::move(file), width, height,
               1, 1, std::move(thumb), thumbWidth, thumbHeight),
      _duration(duration) {}

bool MultimediaDocument::hasExtension(std::string_view extension) {
    return listed(extension, {"flv", "avi", "mpg", "mov", "wmv", "mp4", "mp3", "ogg", "wma", "wav"}, false);
}

// Tests the stored extension against a subset of hasExtension's list: "mp3" gives true, while
// "mp4" or an extension in neither list gives false.
bool MultimediaDocument::isAudio() const { return listed(extension(), {"mp3", "ogg", "wav", "wma"}, false); }

}  // namespace core::sync::module::documents
