#include "platform/display/SvgCache.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace platform::display {

SvgCache& SvgCache::get() {
    static SvgCache cache;
    return cache;
}

std::shared_ptr<const SvgImage> SvgCache::image(const std::string& path) {
    auto it = _assets.find(path);
    if (it == _assets.end()) {
        auto loaded = SvgImage::fromFile(path);
        if (!loaded.image) {
            runtime::log(runtime::LogLevel::Warn, "SvgCache", loaded.error);
            return nullptr;
        }
        it = _assets.emplace(path, Asset{std::move(loaded.image), {}}).first;
    }
    return it->second.image;
}

std::shared_ptr<BitmapData> SvgCache::bitmap(const std::string& path, int width, int height) {
    if (!image(path)) return nullptr;
    Asset& asset = _assets.at(path);
    const std::pair key{width, height};
    auto hit = std::find_if(asset.sizes.begin(), asset.sizes.end(), [&](const auto& e) { return e.first == key; });
    if (hit != asset.sizes.end() && !hit->second->disposed()) return hit->second;
    auto rendered = asset.image->render(width, height);
    if (!rendered) return nullptr;
    if (hit != asset.sizes.end()) {
        hit->second = rendered;
    } else {
        if (asset.sizes.size() >= kSizesPerAsset) asset.sizes.erase(asset.sizes.begin());
        asset.sizes.emplace_back(key, rendered);
    }
    return rendered;
}

void SvgCache::clear() { _assets.clear(); }

}  // namespace platform::display
