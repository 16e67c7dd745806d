#pragma once

#include <regex>
#include <string>

namespace base::utils {

// Every match of `re` in `text` replaced by what `rewrite` makes of it.
template <class Rewrite>
std::string regexReplace(const std::string& text, const std::regex& re, Rewrite rewrite) {
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), re), end; it != end; ++it) {
        const auto& m = *it;
        out.append(last, m[0].first);
        out += rewrite(m);
        last = m[0].second;
    }
    out.append(last, text.cend());
    return out;
}

}  // namespace base::utils
