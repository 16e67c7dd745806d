#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kel::test {

// An encoded picture of one colour (0xRRGGBB), in memory: "png" or "jpeg".
inline std::vector<std::uint8_t> picture(int width, int height, std::uint32_t rgb, const char* type = "png") {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, rgb << 8 | 0xFF);
    gchar* data = nullptr;
    gsize size = 0;
    const bool ok = gdk_pixbuf_save_to_buffer(pixbuf, &data, &size, type, nullptr, nullptr);
    std::vector<std::uint8_t> out;
    if (ok) out.assign(data, data + size);
    g_free(data);
    g_object_unref(pixbuf);
    return out;
}

inline std::string pictureText(int width, int height, std::uint32_t rgb, const char* type = "png") {
    const auto bytes = picture(width, height, rgb, type);
    return {bytes.begin(), bytes.end()};
}

}  // namespace kel::test
