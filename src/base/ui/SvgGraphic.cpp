#include "base/ui/SvgGraphic.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/display/Rectangle.h"
#include "platform/display/SvgCache.h"
#include "platform/display/SvgImage.h"
#include "platform/host/Host.h"

namespace base::ui {

namespace {

// A skin's picture and its nine-slice grid, looked up once per file: finding the grid's element
// lays out the whole picture.
struct Skin {
    std::shared_ptr<const platform::display::SvgImage> picture;
    std::optional<platform::display::Rectangle> grid;
};

const Skin& skin(const std::string& path) {
    static std::unordered_map<std::string, Skin> skins;
    auto it = skins.find(path);
    if (it != skins.end()) return it->second;
    Skin made;
    made.picture = platform::display::SvgCache::get().image(path);
    if (made.picture) made.grid = made.picture->elementBounds(UISprite::kSlicerName);
    // A file that cannot be read is asked for again next time, with its reason logged again.
    if (!made.picture) {
        static const Skin none;
        return none;
    }
    return skins.emplace(path, std::move(made)).first->second;
}

}  // namespace

SvgGraphic::SvgGraphic(std::string_view assetPath) {
    const Skin& s = skin(platform::host::Host::get().packageDir() + "/" + std::string(assetPath));
    if (!s.picture) return;
    graphics().drawSvg(s.picture, 0, 0, s.picture->width(), s.picture->height());
    if (s.grid) setScale9Grid(*s.grid);
}

}  // namespace base::ui
