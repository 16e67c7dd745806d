#include "kel-sim/PresenterControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kel-sim/MediaDocControl.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SlidePresenter.h"

namespace kelsim {

using Params = std::multimap<std::string, std::string>;

namespace {

constexpr std::array<const char*, 8> kNames{"present", "page",  "whiteboard", "document",
                                            "view",    "draw",  "breakout",   "animator"};

std::string text(const Params& p, const std::string& key, const std::string& def = {}) {
    const auto it = p.find(key);
    return it == p.end() ? def : it->second;
}

// A finite decimal number, none for anything else or nothing.
std::optional<double> real(const Params& p, const std::string& key) {
    const std::string v = text(p, key);
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::uint32_t> whole(const Params& p, const std::string& key) {
    const auto d = real(p, key);
    if (!d || *d < 0 || *d > UINT32_MAX || std::floor(*d) != *d) return std::nullopt;
    return static_cast<std::uint32_t>(*d);
}

// "101,103": none when an item is no user id.
std::optional<std::vector<std::uint32_t>> ids(const std::string& list) {
    std::vector<std::uint32_t> out;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, comma - at);
        char* end = nullptr;
        const unsigned long n = std::strtoul(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n > UINT32_MAX) return std::nullopt;
        out.push_back(static_cast<std::uint32_t>(n));
        at = comma + 1;
    }
    return out;
}

}  // namespace

bool PresenterControl::handles(const std::string& name) {
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

std::optional<MediaControl::Work> PresenterControl::parse(const std::string& name, const Params& p,
                                                          std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<MediaControl::Work> {
        if (error) *error = name + ": " + why;
        return std::nullopt;
    };
    const std::string object = text(p, "object", "slideSO");
    if (name == "present") {
        const std::string document = text(p, "document");
        const auto page = p.count("page") ? whole(p, "page") : std::optional<std::uint32_t>(1);
        if (document.empty() || !page) return fail("needs document and a whole page");
        return [object, document, page = *page](MediaServer& s) { (void)s.presenter(object).show(document, page); };
    }
    if (name == "page") {
        const auto page = whole(p, "page");
        if (!page) return fail("needs a whole page");
        return [object, page = *page](MediaServer& s) { (void)s.presenter(object).turnTo(page); };
    }
    if (name == "whiteboard") {
        const auto index = p.count("index") ? whole(p, "index") : std::optional<std::uint32_t>(0);
        if (!index) return fail("index is a whole number");
        return [object, index = *index](MediaServer& s) { s.presenter(object).showWhiteboard(index); };
    }
    if (name == "document") return [object](MediaServer& s) { (void)s.presenter(object).showDocument(); };
    if (name == "view") {
        const auto x = real(p, "x"), y = real(p, "y"), width = real(p, "width"), height = real(p, "height");
        const auto scale = p.count("scale") ? real(p, "scale") : std::optional<double>(1);
        if (!x || !y || !width || !height || !scale) return fail("needs x, y, width and height as numbers");
        return [object, mode = text(p, "mode", "follow"), x = *x, y = *y, width = *width, height = *height,
                scale = *scale](MediaServer& s) { s.presenter(object).setView(mode, x, y, width, height, scale); };
    }
    if (name == "draw") {
        const std::string surface = text(p, "surface", "document");
        if (surface != "document" && surface != "whiteboard") return fail("surface is document or whiteboard");
        const auto on = surface == "document" ? BoardPresenter::Surface::Document : BoardPresenter::Surface::Whiteboard;
        return [object, on](MediaServer& s) { (void)s.presenter(object).board().playScript(on); };
    }
    if (name == "breakout") {
        const std::string activity = text(p, "activity");
        const auto room = whole(p, "room");
        const auto users = ids(text(p, "users"));
        if (activity.empty() || !room || !users) return fail("needs activity, a whole room and users as ids");
        return [activity, room = *room, users = *users](MediaServer& s) {
            if (room == 0) s.closeBreakOut(s.roomOf(activity));
            else s.openBreakOut(s.roomOf(activity), room, users);
        };
    }
    if (name == "animator") {
        const auto user = whole(p, "user");
        if (!user) return fail("needs a whole user (0: none)");
        return [object, user = *user](MediaServer& s) {
            s.setActiveAnimator(user == 0 ? std::nullopt : std::optional<std::uint32_t>(user), object);
        };
    }
    return fail("unknown control");
}

std::optional<MediaControl::Work> parseLoopbackControl(const std::string& name,
                                                       const std::multimap<std::string, std::string>& params,
                                                       std::string* error) {
    if (MediaControl::handles(name)) return MediaControl::parse(name, params, error);
    if (PresenterControl::handles(name)) return PresenterControl::parse(name, params, error);
    if (MediaDocControl::handles(name)) return MediaDocControl::parse(params, error);
    if (error) *error = "no control " + name;
    return std::nullopt;
}

}  // namespace kelsim
