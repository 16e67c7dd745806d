#include "platform/display/ImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/display/PixelOps.h"

namespace platform::display {

namespace {
struct SizeCheck {
    bool tooLarge = false;
    int width = 0, height = 0;
};

void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    check->width = width;
    check->height = height;
    if (!BitmapData::validSize(width, height)) {
        check->tooLarge = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);  // decode nothing worth the name
    }
}

// The size an image declares in its header, read before any decoder sees it: the decoders
// allocate the full picture as soon as they know its size, whatever size-prepared asks.
struct DeclaredSize {
    bool known = false;
    std::uint32_t width = 0, height = 0;
};

std::uint32_t big32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

DeclaredSize declaredSize(std::span<const std::uint8_t> b, ImageDecoder::Format format) {
    DeclaredSize d;
    switch (format) {
        case ImageDecoder::Format::Png:
            // Signature, then the IHDR chunk: length, "IHDR", width, height.
            if (b.size() >= 24 && std::memcmp(&b[12], "IHDR", 4) == 0) d = {true, big32(&b[16]), big32(&b[20])};
            break;
        case ImageDecoder::Format::Gif: {
            // The logical screen, then every image descriptor up to the first one.
            if (b.size() < 10) break;
            d = {true, std::uint32_t(b[6] | b[7] << 8), std::uint32_t(b[8] | b[9] << 8)};
            std::size_t i = 13;
            if (b[10] & 0x80) i += 3u * (2u << (b[10] & 7));
            while (i < b.size()) {
                if (b[i] == 0x2C && i + 9 < b.size()) {  // image descriptor
                    const std::uint32_t right = std::uint32_t(b[i + 1] | b[i + 2] << 8) + (b[i + 5] | b[i + 6] << 8);
                    const std::uint32_t bottom = std::uint32_t(b[i + 3] | b[i + 4] << 8) + (b[i + 7] | b[i + 8] << 8);
                    d.width = std::max(d.width, right);
                    d.height = std::max(d.height, bottom);
                    break;
                }
                if (b[i] != 0x21 || i + 2 >= b.size()) break;  // only extensions may come first
                i += 2;
                while (i < b.size() && b[i] != 0) i += b[i] + 1u;
                ++i;
            }
            break;
        }
        case ImageDecoder::Format::Jpeg: {
            // The first start-of-frame marker carries height then width.
            std::size_t i = 2;
            while (i + 9 < b.size()) {
                if (b[i] != 0xFF) break;
                const std::uint8_t m = b[i + 1];
                if (m == 0xFF) {
                    ++i;
                    continue;
                }
                const std::size_t len = std::size_t(b[i + 2]) << 8 | b[i + 3];
                if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                    d = {true, std::uint32_t(b[i + 7] << 8 | b[i + 8]), std::uint32_t(b[i + 5] << 8 | b[i + 6])};
                    break;
                }
                if (m == 0xD9 || m == 0xDA || len < 2) break;
                i += 2 + len;
            }
            break;
        }
    }
    return d;
}

std::shared_ptr<BitmapData> fromPixbuf(GdkPixbuf* pixbuf) {
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < (alpha ? 4 : 3)) return nullptr;
    const guint8* src = gdk_pixbuf_read_pixels(pixbuf);
    auto bitmap = std::make_shared<BitmapData>(w, h, alpha, 0);
    cairo_surface_t* surface = bitmap->surface();
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int dstStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const guint8* in = src + static_cast<std::ptrdiff_t>(y) * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dstStride);
        for (int x = 0; x < w; ++x, in += channels) {
            const std::uint32_t a = alpha ? in[3] : 0xFF;
            out[x] = PixelOps::premultiply(a << 24 | std::uint32_t(in[0]) << 16 | std::uint32_t(in[1]) << 8 | in[2]);
        }
    }
    bitmap->markChanged();
    return bitmap;
}
}  // namespace

std::optional<ImageDecoder::Format> ImageDecoder::sniff(std::span<const std::uint8_t> b) {
    auto starts = [&b](const char* sig, std::size_t n) { return b.size() >= n && std::memcmp(b.data(), sig, n) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return Format::Png;
    if (starts("\xFF\xD8\xFF", 3)) return Format::Jpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return Format::Gif;
    return std::nullopt;
}

DecodedImage ImageDecoder::decode(std::span<const std::uint8_t> bytes) {
    const auto format = sniff(bytes);
    if (!format) return {nullptr, "not a PNG, JPEG or GIF image"};
    const char* type = *format == Format::Png ? "png" : *format == Format::Jpeg ? "jpeg" : "gif";
    const DeclaredSize declared = declaredSize(bytes, *format);
    if (declared.known && (declared.width > 0x7FFFFFFF || declared.height > 0x7FFFFFFF ||
                           !BitmapData::validSize(int(declared.width), int(declared.height))))
        return {nullptr, "image of " + std::to_string(declared.width) + "x" + std::to_string(declared.height) +
                             " is too large"};
    GError* err = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &err);
    if (!loader) {
        DecodedImage r{nullptr, std::string("no ") + type + " loader: " + (err ? err->message : "unknown")};
        if (err) g_error_free(err);
        return r;
    }
    SizeCheck check;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &check);
    const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &err);
    const bool closed = gdk_pixbuf_loader_close(loader, written ? &err : nullptr);
    DecodedImage result;
    if (check.tooLarge) {
        result.error = "image of " + std::to_string(check.width) + "x" + std::to_string(check.height) + " is too large";
    } else if (!written || !closed) {
        result.error = std::string("cannot decode the ") + type + " image: " + (err ? err->message : "truncated");
    } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
        result.bitmap = fromPixbuf(pixbuf);
        if (!result.bitmap) result.error = "unsupported pixel layout";
    } else {
        result.error = "the image has no pixels";
    }
    if (err) g_error_free(err);
    g_object_unref(loader);
    return result;
}

}  // namespace platform::display
