#include "base/ui/SvgGraphic.h"

#include <string>

#include "platform/display/SvgCache.h"
#include "platform/display/SvgImage.h"
#include "platform/host/Host.h"

namespace base::ui {

SvgGraphic::SvgGraphic(std::string_view assetPath) {
    const std::string path = platform::host::Host::get().packageDir() + "/" + std::string(assetPath);
    auto picture = platform::display::SvgCache::get().image(path);
    if (!picture) return;
    graphics().drawSvg(picture, 0, 0, picture->width(), picture->height());
    if (auto grid = picture->elementBounds(kSlicerName)) setScale9Grid(*grid);
}

}  // namespace base::ui
