#include "platform/display/ImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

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
