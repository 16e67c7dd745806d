#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/events/Trackable.h"

namespace core::sync::module::appSharing {

// One shape of the sharer's cursor: its id, the pixel that sits on the pointer, and its image.
//
// The image comes as a text that another participant's client writes: "width;height;tokens",
// the tokens separated by "_", each a colour in hexadecimal ARGB or a colour, "|" and a count
// (a run). They give the pixels from the bottom-left to the top-right, row by row; decoding takes
// them from the last, so that a text with too many pixels keeps its top-right end. It is decoded
// in one pass straight into the bitmap's pixels, bounded by the caps below.
class AppSharingCursor : public platform::events::Trackable {
public:
    // Sides outside 1 to this are refused.
    static constexpr std::uint32_t kMaxSide = 256;
    // Tokens read at most; the rest of a longer text is left out.
    static constexpr std::size_t kMaxTokens = 65536;

    AppSharingCursor(std::string id, std::optional<platform::display::Point> hotSpot,
                     std::unique_ptr<platform::display::BitmapData> bitmap);

    // The cursor of that text, or none when it cannot be decoded (the reason in `error`).
    [[nodiscard]] static std::unique_ptr<AppSharingCursor> decode(std::string id,
                                                                  std::optional<platform::display::Point> hotSpot,
                                                                  std::string_view data, std::string* error = nullptr);
    // The image of a cursor text; none when it has no third field or a side outside 1 to
    // kMaxSide. Pixels no token reaches stay opaque white; a colour that is not hexadecimal gives
    // a transparent pixel, a count that is not a positive number no pixel.
    [[nodiscard]] static std::unique_ptr<platform::display::BitmapData> parseData(std::string_view data,
                                                                                  std::string* error = nullptr);

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const std::optional<platform::display::Point>& hotSpot() const { return _hotSpot; }
    // None once unloaded.
    [[nodiscard]] platform::display::BitmapData* bitmap() const { return _bitmap.get(); }
    [[nodiscard]] std::uint32_t width() const { return _bitmap ? static_cast<std::uint32_t>(_bitmap->width()) : 0; }
    [[nodiscard]] std::uint32_t height() const { return _bitmap ? static_cast<std::uint32_t>(_bitmap->height()) : 0; }

    // Releases the image and the hot spot.
    void unload();

private:
    std::string _id;
    std::optional<platform::display::Point> _hotSpot;
    std::unique_ptr<platform::display::BitmapData> _bitmap;
};

}  // namespace core::sync::module::appSharing
