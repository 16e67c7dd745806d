#include "base/display/IconGraphic.h"

#include <cmath>
#include <exception>

#include "base/log/ConsoleChannelORU.h"

namespace base::display {

using platform::display::BitmapData;

std::shared_ptr<BitmapData> IconGraphic::getBitmap(std::optional<geom::Size> size, bool transparent,
                                                   std::uint32_t fillColor) const {
    const int w = static_cast<int>(std::ceil(size ? size->width() : width()));
    const int h = static_cast<int>(std::ceil(size ? size->height() : height()));
    if (!BitmapData::validSize(w, h)) return nullptr;
    auto bitmap = std::make_shared<BitmapData>(w, h, transparent, fillColor);
    // A drawing that fails leaves the filled bitmap.
    try {
        platform::display::DrawOptions options;
        options.smoothing = true;
        bitmap->draw(*this, options);
    } catch (const std::exception& e) {
        static const log::ConsoleChannelORU channel("IconGraphic");
        channel.catchError("getBitmap", e);
    }
    return bitmap;
}

}  // namespace base::display
