#include "platform/display/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace platform::display {

namespace {
std::string lower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return r;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Classic families and the installed faces that stand for them, whatever a desktop's
// configuration substitutes (its printing fonts, say).
const std::map<std::string, std::string>& metricTwins() {
    static const std::map<std::string, std::string> twins = {
        {"arial", "Liberation Sans"},           {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
        {"courier new", "Liberation Mono"},      {"courier", "Liberation Mono"},
        {"verdana", "DejaVu Sans"},
    };
    return twins;
}

// Installed families by lower-case name.
const std::map<std::string, std::string>& byLowerName() {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> m;
        for (const std::string& f : Fonts::families()) m.emplace(lower(f), f);
        return m;
    }();
    return names;
}

std::optional<std::string> installed(std::string_view name) {
    auto it = byLowerName().find(lower(name));
    if (it == byLowerName().end()) return std::nullopt;
    return it->second;
}

// The families fontconfig puts in the name's place with a strong or same binding.
std::optional<std::string> strongAlias(std::string_view name) {
    const std::string n(name);
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(n.c_str()));
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    std::optional<std::string> found;
    FcValue v;
    FcValueBinding b;
    for (int i = 0; !found && FcPatternGetWithBinding(p, FC_FAMILY, i, &v, &b) == FcResultMatch; ++i) {
        if (b == FcValueBindingWeak) break;
        if (v.type == FcTypeString) found = installed(reinterpret_cast<const char*>(v.u.s));
    }
    FcPatternDestroy(p);
    return found;
}
}  // namespace

const std::vector<std::string>& Fonts::families() {
    static const std::vector<std::string> list = [] {
        std::set<std::string> names;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* family = nullptr;
                for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k)
                    names.emplace(reinterpret_cast<const char*>(family));
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return std::vector<std::string>(names.begin(), names.end());
    }();
    return list;
}

std::optional<std::string> Fonts::resolve(std::string_view name) {
    name = trim(name);
    if (name.empty()) return std::nullopt;
    static std::map<std::string, std::optional<std::string>> cache;
    const std::string key = lower(name);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::optional<std::string> found = installed(name);
    if (!found)
        if (auto it = metricTwins().find(key); it != metricTwins().end()) found = installed(it->second);
    if (!found) found = strongAlias(name);
    cache.emplace(key, found);
    return found;
}

bool Fonts::isAvailable(std::string_view name) { return resolve(name).has_value(); }

std::string Fonts::firstAvailable(std::string_view list) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (auto f = resolve(list.substr(0, comma))) return *f;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return std::string(kFallback);
}

}  // namespace platform::display
