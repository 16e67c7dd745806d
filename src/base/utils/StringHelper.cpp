#include "base/utils/StringHelper.h"

#include <string_view>
#include <unordered_map>

namespace base::utils {

namespace {
const std::unordered_map<std::string_view, std::string_view>& table() {
    static const std::unordered_map<std::string_view, std::string_view> map = [] {
        const std::pair<std::string_view, std::string_view> groups[] = {
            {"Ç", "C"}, {"ç", "c"}, {"ÛÜÙ", "U"}, {"üûúù", "u"}, {"ÉÈÊË", "E"}, {"éêëè", "e"},
            {"ÂÀÄÅ", "A"}, {"âäàåá", "a"}, {"ïîìí", "i"}, {"æ", "ae"}, {"Æ", "Ae"}, {"ôöòó", "o"},
            {"Ö", "O"}, {"ÿ", "y"}, {"ñ", "n"}, {"Ñ", "N"},
        };
        std::unordered_map<std::string_view, std::string_view> m;
        for (const auto& [chars, plain] : groups)
            for (std::size_t i = 0; i < chars.size(); i += 2) m.emplace(chars.substr(i, 2), plain);  // two UTF-8 bytes each
        return m;
    }();
    return map;
}
}  // namespace

std::string StringHelper::unaccent(std::string_view text) {
    const auto& map = table();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (i + 1 < text.size() && (static_cast<unsigned char>(text[i]) & 0xE0) == 0xC0) {
            auto it = map.find(text.substr(i, 2));
            if (it != map.end()) {
                out += it->second;
                i += 2;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

void StringHelper::replaceFirst(std::string& text, std::string_view mark, std::string_view value) {
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
}

}  // namespace base::utils
