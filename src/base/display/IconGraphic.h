#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "platform/display/BitmapData.h"

namespace base::display {

// An icon made as vector artwork, which can render itself into a bitmap.
class IconGraphic : public ui::UISprite {
public:
    IconGraphic() = default;

    // A new bitmap of the size (the icon's current width and height by default), filled, with the
    // icon's content drawn smoothly in its own coordinates; what falls outside is cut off. None
    // for a size the bitmap cannot have.
    [[nodiscard]] std::shared_ptr<platform::display::BitmapData> getBitmap(std::optional<geom::Size> size = std::nullopt,
                                                                           bool transparent = true,
                                                                           std::uint32_t fillColor = 0) const;
};

}  // namespace base::display
