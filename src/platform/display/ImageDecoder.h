#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/display/BitmapData.h"

namespace platform::display {

struct DecodedImage {
    std::shared_ptr<BitmapData> bitmap;  // none on failure
    std::string error;
    [[nodiscard]] explicit operator bool() const { return bitmap != nullptr; }
};

// Decodes PNG, JPEG and GIF (its first frame) into bitmap data through gdk-pixbuf. The format is
// told by the file's signature and only these three loaders are ever used, whatever the bytes
// claim; images over BitmapData's limits are refused before their pixels are allocated.
// Safe to call from a worker thread: it touches no shared state.
class ImageDecoder {
public:
    enum class Format { Png, Jpeg, Gif };

    [[nodiscard]] static std::optional<Format> sniff(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static DecodedImage decode(std::span<const std::uint8_t> bytes);
};

}  // namespace platform::display
