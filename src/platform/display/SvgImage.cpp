#include "platform/display/SvgImage.h"

#include <librsvg/rsvg.h>

#include <fstream>
#include <vector>

#include "platform/runtime/Log.h"

namespace platform::display {

namespace {
SvgImage::Loaded failure(std::string what, GError* err) {
    if (err) {
        what += ": ";
        what += err->message;
        g_error_free(err);
    }
    return {nullptr, std::move(what)};
}
}  // namespace

SvgImage::SvgImage(RsvgHandle* handle) : _handle(handle) {
    gboolean hasW, hasH, hasBox;
    RsvgLength lw, lh;
    RsvgRectangle box;
    rsvg_handle_get_intrinsic_dimensions(_handle, &hasW, &lw, &hasH, &lh, &hasBox, &box);
    gdouble w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(_handle, &w, &h)) {
        _width = w;
        _height = h;
    } else if (hasBox) {
        _width = box.width;
        _height = box.height;
    }
    if (hasBox && box.width > 0 && box.height > 0) _origin = {-box.x * _width / box.width, -box.y * _height / box.height};
}

SvgImage::~SvgImage() { g_object_unref(_handle); }

SvgImage::Loaded SvgImage::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {nullptr, "cannot open " + path};
    const std::streamoff size = in.tellg();
    if (size < 0 || std::size_t(size) > kMaxBytes) return {nullptr, path + " is too large"};
    GFile* file = g_file_new_for_path(path.c_str());
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_gfile_sync(file, RSVG_HANDLE_FLAGS_NONE, nullptr, &err);
    g_object_unref(file);
    if (!h) return failure("cannot read " + path, err);
    return {std::unique_ptr<SvgImage>(new SvgImage(h)), {}};
}

SvgImage::Loaded SvgImage::fromData(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxBytes) return {nullptr, "SVG data is too large"};
    GError* err = nullptr;
    RsvgHandle* h = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &err);
    if (!h) return failure("cannot read the SVG data", err);
    return {std::unique_ptr<SvgImage>(new SvgImage(h)), {}};
}

std::shared_ptr<BitmapData> SvgImage::render(int width, int height) const {
    if (!BitmapData::validSize(width, height)) return nullptr;
    auto bitmap = std::make_shared<BitmapData>(width, height, true, 0);
    cairo_t* cr = cairo_create(bitmap->surface());
    draw(cr, {0, 0, double(width), double(height)});
    cairo_destroy(cr);
    bitmap->markChanged();
    return bitmap;
}

void SvgImage::draw(cairo_t* cr, const Rectangle& viewport) const {
    const RsvgRectangle box{viewport.x, viewport.y, viewport.width, viewport.height};
    GError* err = nullptr;
    if (!rsvg_handle_render_document(_handle, cr, &box, &err)) {
        runtime::log(runtime::LogLevel::Warn, "SvgImage", std::string("rendering failed: ") + (err ? err->message : "unknown"));
        if (err) g_error_free(err);
    }
}

std::optional<Rectangle> SvgImage::elementBounds(std::string_view id) const {
    const std::string ref = "#" + std::string(id);
    if (!rsvg_handle_has_sub(_handle, ref.c_str())) return std::nullopt;
    const RsvgRectangle viewport{0, 0, _width, _height};
    RsvgRectangle ink, logical;
    GError* err = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(_handle, ref.c_str(), &viewport, &ink, &logical, &err)) {
        if (err) g_error_free(err);
        return std::nullopt;
    }
    return Rectangle{logical.x, logical.y, logical.width, logical.height};
}

}  // namespace platform::display
