#include "base/text/TextFieldHelper.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "base/text/ITextMeasurer.h"

namespace base::text {

namespace {

// What fitting has measured and found, by the measurer, the width-bearing fields of the format,
// the text and (for a result) the width. Cropping the same label again, or one that shares its
// prefixes, measures nothing new.
class FitCache {
public:
    static constexpr std::size_t kMaxEntries = 1 << 14;

    static FitCache& get() {
        static FitCache cache;
        return cache;
    }

    // The format part of the keys, and the caches emptied when another measurer is installed.
    std::string begin(const ITextMeasurer& measurer, const platform::display::TextFormat& f) {
        if (&measurer != _measurer || ITextMeasurer::installation() != _installation) {
            _widths.clear();
            _crops.clear();
            _measurer = &measurer;
            _installation = ITextMeasurer::installation();
        }
        std::string key = f.font.value_or("");
        key += '\x1f';
        if (f.size) key += std::to_string(*f.size);
        key += '\x1f';
        key += f.bold ? (*f.bold ? '1' : '0') : '-';
        key += f.italic ? (*f.italic ? '1' : '0') : '-';
        if (f.letterSpacing) key += std::to_string(*f.letterSpacing);
        key += '\x1f';
        if (f.indent) key += std::to_string(*f.indent);
        key += '\x1f';
        return key;
    }

    double width(const std::string& formatKey, std::string_view text, const platform::display::TextFormat& format) {
        std::string key = formatKey;
        key += text;
        if (auto it = _widths.find(key); it != _widths.end()) return it->second;
        const double w = _measurer->textWidth(text, format);
        if (_widths.size() >= kMaxEntries) _widths.clear();
        _widths.emplace(std::move(key), w);
        return w;
    }

    std::unordered_map<std::string, std::string>& crops() {
        if (_crops.size() >= kMaxEntries) _crops.clear();
        return _crops;
    }

private:
    const ITextMeasurer* _measurer = nullptr;
    std::uint64_t _installation = 0;
    std::unordered_map<std::string, double> _widths;
    std::unordered_map<std::string, std::string> _crops;
};

std::string crop(FitCache& cache, const std::string& formatKey, std::string_view label,
                 const platform::display::TextFormat& format, double max) {
    if (cache.width(formatKey, label, format) < max) return std::string(label);
    // Byte offsets of the character boundaries: ends[n] is the end of the first n characters.
    std::vector<std::size_t> ends{0};
    for (std::size_t i = 0; i < label.size(); ++i)
        if (i + 1 == label.size() || (static_cast<unsigned char>(label[i + 1]) & 0xC0) != 0x80) ends.push_back(i + 1);
    const std::size_t length = ends.size() - 1;
    for (std::size_t n = length; n >= 1; --n) {
        const std::string candidate = std::string(label.substr(0, ends[n])) + "...";
        if (cache.width(formatKey, candidate, format) < max) {
            if (n == length) return std::string(label);
            return std::string(label.substr(0, ends[n - 1])) + "...";
        }
    }
    return std::string(label);
}

}  // namespace

std::string TextFieldHelper::cropText(std::string_view label, const platform::display::TextFormat& format, std::uint32_t maxWidth) {
    FitCache& cache = FitCache::get();
    const std::string formatKey = cache.begin(ITextMeasurer::current(), format);
    std::string key = formatKey + std::to_string(maxWidth);
    key += '\x1f';
    key += label;
    auto& crops = cache.crops();
    if (auto it = crops.find(key); it != crops.end()) return it->second;
    std::string fitted = crop(cache, formatKey, label, format, maxWidth);
    crops.emplace(std::move(key), fitted);
    return fitted;
}

}  // namespace base::text
