#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/display/BitmapData.h"
#include "platform/display/SvgImage.h"

namespace platform::display {

// SVG assets by path, each parsed once and rendered once per size. The last few sizes of each
// asset are kept; a bitmap that its user disposed is rendered again on the next request.
class SvgCache {
public:
    static constexpr std::size_t kSizesPerAsset = 8;

    static SvgCache& get();

    // The asset at that size; none (with the reason logged) when it cannot be read or drawn.
    [[nodiscard]] std::shared_ptr<BitmapData> bitmap(const std::string& path, int width, int height);
    // The parsed asset, for its own size or to draw as vectors.
    [[nodiscard]] std::shared_ptr<const SvgImage> image(const std::string& path);
    void clear();

private:
    SvgCache() = default;

    struct Asset {
        std::shared_ptr<const SvgImage> image;
        // Sizes in the order they were first asked for.
        std::vector<std::pair<std::pair<int, int>, std::shared_ptr<BitmapData>>> sizes;
    };
    std::map<std::string, Asset> _assets;
};

}  // namespace platform::display
