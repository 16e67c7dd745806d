/*
 * Turns the text form of a cursor into a bitmap and keeps it together with its id and hot spot.
 * decode() hands the text to parseData(), which splits off the two sides, makes a white bitmap and
 * fills it from run-length tokens read backwards; a cursor object is made only once that has given
 * an image. A bad header or a bitmap that cannot be made gives null and a reason, while malformed
 * tokens are absorbed as transparent pixels or empty runs.
 */
#include "core/sync/module/appSharing/AppSharingCursor.h"

#include <cairo.h>

#include <exception>

#include "platform/display/PixelOps.h"
#include "platform/value/Value.h"

namespace core::sync::module::appSharing {

using platform::display::BitmapData;
using platform::display::PixelOps;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

void fail(std::string* error, const char* why) {
    if (error) *error = why;
}

// A side: a number from 1 to the cap, else 0.
std::uint32_t sideOf(std::string_view field) {
    const double n = platform::parseNumber(field);
    // The negated test also turns away not-a-number, which compares false with everything. The
    // fraction is cut off after the check, so 256.9 passes as 256 while 257 gives 0.
    if (!(n >= 1) || n >= AppSharingCursor::kMaxSide + 1) return 0;
    return static_cast<std::uint32_t>(n);
}

// One to eight hexadecimal digits; anything else is 0.
std::uint32_t colourOf(std::string_view text) {
    // Eight digits fill the 32 bits exactly, so the shifts below lose nothing. Shorter texts leave
    // the high bits 0: "ff0000" has alpha 0.
    if (text.empty() || text.size() > 8) return 0;
    std::uint32_t v = 0;
    for (const char c : text) {
        std::uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return 0;
        v = v << 4 | d;
    }
    return v;
}

// The pixels of a run, at most `left`; 0 for a count that is not a positive number.
std::size_t countOf(std::string_view text, std::size_t left) {
    const double n = platform::parseNumber(text);
    if (!(n >= 1)) return 0;
    // Compared as a double before the cast, because converting a value too large for size_t is
    // undefined. With 12 pixels left, a count of 1000 gives 12.
    return n >= static_cast<double>(left) ? left : static_cast<std::size_t>(n);
}

}  // namespace

AppSharingCursor::AppSharingCursor(std::string id, std::optional<platform::display::Point> hotSpot,
                                   std::unique_ptr<BitmapData> bitmap)
    : _id(std::move(id)), _hotSpot(hotSpot), _bitmap(std::move(bitmap)) {}

std::unique_ptr<AppSharingCursor> AppSharingCursor::decode(std::string id,
                                                           std::optional<platform::display::Point> hotSpot,
                                                           std::string_view data, std::string* error) {
    auto bitmap = parseData(data, error);
    if (!bitmap) return nullptr;
    return std::make_unique<AppSharingCursor>(std::move(id), hotSpot, std::move(bitmap));
}

std::unique_ptr<BitmapData> AppSharingCursor::parseData(std::string_view data, std::string* error) {
    const auto first = data.find(';');
    // A missing first ";" is carried on as npos, so the one test below covers both separators.
    const auto second = first == std::string_view::npos ? first : data.find(';', first + 1);
    if (second == std::string_view::npos) {
        fail(error, "cursor text without its pixels");
        return nullptr;
    }
    const std::uint32_t width = sideOf(data.substr(0, first));
    const std::uint32_t height = sideOf(data.substr(first + 1, second - first - 1));
    if (width == 0 || height == 0) {
        fail(error, "cursor size outside 1 to 256");
        return nullptr;
    }
    std::string_view tokens = data.substr(second + 1);
    // Without a third ";" find() gives npos and substr() keeps the whole rest; with one, whatever
    // follows it is ignored.
    tokens = tokens.substr(0, tokens.find(';'));

    std::unique_ptr<BitmapData> bitmap;
    try {
        bitmap = std::make_unique<BitmapData>(static_cast<int>(width), static_cast<int>(height), true, kWhite);
    } catch (const std::exception&) {
        fail(error, "cursor image cannot be made");
        return nullptr;
    }
    cairo_surface_t* surface = bitmap->surface();
    // Cairo asks for a flush before its pixel memory is touched directly, so that pending drawing
    // cannot land on top later.
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));

    // From the top-right pixel leftwards, then the row below; the last token first.
    std::size_t x = width - 1, y = 0;
    // Pixels still to fill. No run is longer than this, which keeps y inside the image for every
    // write.
    std::size_t left = static_cast<std::size_t>(width) * height;
    std::size_t read = 0;
    std::size_t end = tokens.size();
    while (left > 0 && read < kMaxTokens) {
        // The guard keeps end - 1 from wrapping round when the text is empty or starts with "_".
        // For "a_b" the first pass finds the "_" at 1 and takes "b"; the second finds none and
        // takes "a".
        const auto cut = end == 0 ? std::string_view::npos : tokens.rfind('_', end - 1);
        const std::size_t begin = cut == std::string_view::npos ? 0 : cut + 1;
        const std::string_view token = tokens.substr(begin, end - begin);
        // Counted even when the token fills nothing, so a long row of empty runs such as "0|0"
        // still stops at kMaxTokens.
        ++read;
        const auto bar = token.find('|');
        const std::uint32_t argb = colourOf(token.substr(0, bar));
        std::size_t count = bar == std::string_view::npos ? 1 : countOf(token.substr(bar + 1), left);
        // Cairo's ARGB pixels hold colours already multiplied by their alpha. Doing it here costs
        // one conversion per run, not one per pixel.
        const std::uint32_t pixel = PixelOps::premultiply(argb);
        left -= count;
        while (count-- > 0) {
            // Rows are found by the stride in bytes, since cairo may pad them beyond width * 4;
            // only x counts in whole pixels.
            reinterpret_cast<std::uint32_t*>(pixels + y * stride)[x] = pixel;
            if (x == 0) {
                x = width - 1;
                ++y;
            } else {
                --x;
            }
        }
        if (cut == std::string_view::npos) break;
        end = cut;
    }
    bitmap->markChanged();
    return bitmap;
}

// The object and its id live on; width() and height() then answer 0. A second call finds both
// members empty and changes nothing.
void AppSharingCursor::unload() {
    _bitmap.reset();
    _hotSpot.reset();
}

}  // namespace core::sync::module::appSharing
