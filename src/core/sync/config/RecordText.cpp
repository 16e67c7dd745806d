#include "core/sync/config/RecordText.h"

#include "platform/value/Value.h"

namespace core::sync::config {

std::vector<std::string> RecordText::split(std::string_view text, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        items.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return items;
}

std::vector<std::string> RecordText::list(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {};
    return split(*text);
}

std::uint32_t RecordText::toUint(std::optional<std::string_view> text) {
    return text ? platform::Value(*text).toUint32() : 0;
}

}  // namespace core::sync::config
