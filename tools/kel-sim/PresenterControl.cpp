/*
 * Turns a named control and its text parameters into a piece of work to be run later on the media
 * server. Parameters are checked while parsing, so a bad request yields no work and a reason in
 * `error`, and the server is not touched. The work holds copies of the parsed values and looks up
 * the presenter, room or shared object by name only when it runs. The free function at the end is
 * the entry point that picks the parser by control name.
 */
#include "kel-sim/PresenterControl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <variant>
#include <vector>

#include "kel-sim/MediaDocControl.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SlidePresenter.h"
#include "platform/rtmp/ServerSharedObject.h"

namespace kelsim {

using Params = std::multimap<std::string, std::string>;

namespace {

// Keep in step with the branches of `parse`: a name missing here is never routed to them by
// `parseLoopbackControl`, and a name without a branch ends in "unknown control".
constexpr std::array<const char*, 9> kNames{"present", "page",     "whiteboard", "document", "view",
                                            "draw",    "breakout", "animator",   "mode"};

// The default stands in for a missing key only; a key given with an empty value returns the empty
// text. When a key is repeated, just one of its values is used.
std::string text(const Params& p, const std::string& key, const std::string& def = {}) {
    const auto it = p.find(key);
    return it == p.end() ? def : it->second;
}

// A finite decimal number, none for anything else or nothing.
std::optional<double> real(const Params& p, const std::string& key) {
    const std::string v = text(p, key);
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // Empty text needs its own test, because strtod then stops at the terminator just as it does
    // after a complete number. The finite test refuses "inf" and "nan", which strtod accepts.
    if (v.empty() || *end != '\0' || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Goes through a double, which holds every 32-bit integer exactly, so "3.0" gives 3 and "1e2"
// gives 100, while "2.5" and "-1" give none. The range is tested before the cast, which would be
// undefined outside it.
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
        // Without a further comma, find returns npos; the min brings it back to the end of the
        // list, so the last item is cut like the others.
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, comma - at);
        char* end = nullptr;
        const unsigned long n = std::strtoul(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n > UINT32_MAX) return std::nullopt;
        out.push_back(static_cast<std::uint32_t>(n));
        at = comma + 1;
    }
    // An empty list is a valid answer here, with no ids in it, unlike in `points`.
    return out;
}

// "10,10,20,15": x and y in turn; none when an item is no number or one is left over.
std::optional<std::vector<BoardPresenter::Point>> points(const std::string& list) {
    std::vector<double> numbers;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        // A one-entry map lets `real` apply the same number rules to each item as to a whole
        // parameter.
        const auto n = real({{"n", list.substr(at, comma - at)}}, "n");
        if (!n) return std::nullopt;
        numbers.push_back(*n);
        at = comma + 1;
    }
    // "10,10,20,15" gives (10,10) and (20,15); "10,10,20" is refused, and so is an empty list.
    if (numbers.empty() || numbers.size() % 2) return std::nullopt;
    std::vector<BoardPresenter::Point> out;
    for (std::size_t i = 0; i < numbers.size(); i += 2) out.push_back({numbers[i], numbers[i + 1]});
    return out;
}

// "FF0000": none for anything but six hexadecimal digits.
std::optional<std::uint32_t> colour(const std::string& hex) {
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
}

// One annotation of `draw kind=`: the work, or the reason it does not fit.
std::variant<MediaControl::Work, std::string> annotation(const Params& p, const std::string& object,
                                                         BoardPresenter::Surface on) {
    using Surface = BoardPresenter::Surface;
    using Point = BoardPresenter::Point;
    const std::string kind = text(p, "kind");
    const auto at = points(text(p, "points"));
    const auto color = colour(text(p, "color", "000000"));
    // A default is used only when the key is absent. A key that is given but malformed leaves
    // none, which is reported below instead of being silently replaced.
    const auto fill = p.count("fill") ? colour(text(p, "fill")) : std::optional<std::uint32_t>(0xFFFFFF);
    const auto weight = p.count("weight") ? whole(p, "weight") : std::optional<std::uint32_t>(3);
    if (!at) return std::string("points are x,y pairs");
    if (!color || !fill) return std::string("color and fill are six hexadecimal digits");
    if (!weight) return std::string("weight is a whole number");
    const std::size_t count = at->size();
    const bool stroke = kind == "pencil" || kind == "marker", box = kind == "rect" || kind == "ellipse" || kind == "line";
    // These counts are what make `pts[0]` and `pts[1]` valid in the functions below. An unknown
    // kind passes through here and is caught at the end.
    if ((stroke && count < 2) || (box && count != 2) || ((kind == "stamp" || kind == "text") && count != 1))
        return kind + ": " + (stroke ? "two points or more" : box ? "two points" : "one point");
    // An unfilled shape unless a fill is given.
    const double fillAlpha = p.count("fill") ? 50 : 0;
    using Draw = std::function<void(BoardPresenter&, Surface, const std::vector<Point>&)>;
    // Stays empty unless one of the kinds below matches; that is how an unknown kind is
    // recognised.
    Draw draw;
    const std::uint32_t c = *color, f = *fill, w = *weight;
    if (kind == "pencil") draw = [c, w](BoardPresenter& b, Surface s, const auto& pts) { b.pencil(s, pts, c, w); };
    // A marker is drawn four times as wide as the weight: the default 3 gives 12.
    if (kind == "marker")
        draw = [c, w](BoardPresenter& b, Surface s, const auto& pts) { b.highlighter(s, pts, c, w * 4, 50); };
    if (kind == "rect")
        draw = [c, f, w, fillAlpha](BoardPresenter& b, Surface s, const auto& pts) {
            b.rectangle(s, pts[0], pts[1], c, 100, f, fillAlpha, w);
        };
    if (kind == "ellipse")
        draw = [c, f, w, fillAlpha](BoardPresenter& b, Surface s, const auto& pts) {
            b.ellipse(s, pts[0], pts[1], c, 100, f, fillAlpha, w);
        };
    if (kind == "line") draw = [c, w](BoardPresenter& b, Surface s, const auto& pts) { b.line(s, pts[0], pts[1], c, w); };
    if (kind == "stamp") {
        const auto style = p.count("style") ? whole(p, "style") : std::optional<std::uint32_t>(1);
        // Checked now, while a reason can still be returned; the stored function has no way to
        // report one.
        if (!style || *style < 1 || *style > 3) return std::string("style is 1, 2 or 3");
        draw = [style = int(*style)](BoardPresenter& b, Surface s, const auto& pts) { b.stamp(s, pts[0], style); };
    }
    if (kind == "text")
        draw = [c, words = text(p, "text")](BoardPresenter& b, Surface s, const auto& pts) {
            b.text(s, pts[0], words, c, 14, 200);
        };
    if (!draw) return std::string("kind is pencil, marker, rect, ellipse, line, stamp or text");
    // The object is kept by name and its presenter fetched when the work runs, which makes the
    // presenter if it is the first use.
    return MediaControl::Work([object, on, draw, pts = *at](MediaServer& s) { draw(s.presenter(object).board(), on, pts); });
}

}  // namespace

bool PresenterControl::handles(const std::string& name) {
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

std::optional<MediaControl::Work> PresenterControl::parse(const std::string& name, const Params& p,
                                                          std::string* error) {
    // Puts the control's name before the reason, as in "page: needs a whole page". `error` may be
    // null when the caller wants no reason.
    auto fail = [&](const std::string& why) -> std::optional<MediaControl::Work> {
        if (error) *error = name + ": " + why;
        return std::nullopt;
    };
    // Read once for the controls that act on an activity object; "breakout" finds its room from
    // `activity` instead.
    const std::string object = text(p, "object", "slideSO");
    if (name == "present") {
        const std::string document = text(p, "document");
        // A missing page means 1, but a page that is given and is not whole fails the request.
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
        // `mode` is passed on as given, without a check here; only the numbers are validated.
        return [object, mode = text(p, "mode", "follow"), x = *x, y = *y, width = *width, height = *height,
                scale = *scale](MediaServer& s) { s.presenter(object).setView(mode, x, y, width, height, scale); };
    }
    if (name == "draw") {
        const std::string surface = text(p, "surface", "document");
        if (surface != "document" && surface != "whiteboard") return fail("surface is document or whiteboard");
        const auto on = surface == "document" ? BoardPresenter::Surface::Document : BoardPresenter::Surface::Whiteboard;
        // With a kind, one annotation is drawn from the parameters; without one, the board's own
        // script is played on the chosen surface.
        if (p.count("kind")) {
            auto work = annotation(p, object, on);
            if (auto* why = std::get_if<std::string>(&work)) return fail(*why);
            return std::get<MediaControl::Work>(std::move(work));
        }
        return [object, on](MediaServer& s) { (void)s.presenter(object).board().playScript(on); };
    }
    if (name == "breakout") {
        const std::string activity = text(p, "activity");
        const auto room = whole(p, "room");
        // Missing users give an empty list, not a failure, so closing with room 0 needs no users.
        const auto users = ids(text(p, "users"));
        if (activity.empty() || !room || !users) return fail("needs activity, a whole room and users as ids");
        return [activity, room = *room, users = *users](MediaServer& s) {
            // Room 0 brings everyone back. With room=2 and users=101,103, those two users are sent
            // to break-out room 2.
            if (room == 0) s.closeBreakOut(s.roomOf(activity));
            else s.openBreakOut(s.roomOf(activity), room, users);
        };
    }
    if (name == "animator") {
        const auto user = whole(p, "user");
        if (!user) return fail("needs a whole user (0: none)");
        return [object, user = *user](MediaServer& s) {
            // 0 stands for nobody and becomes an empty optional, which takes the animator slot
            // away.
            s.setActiveAnimator(user == 0 ? std::nullopt : std::optional<std::uint32_t>(user), object);
        };
    }
    if (name == "mode") {
        // None covers both a missing key and a value other than 0 or 1; the count tests below tell
        // the two apart.
        auto optional = [&](const char* key) -> std::optional<platform::Value> {
            const std::string v = text(p, key);
            if (v != "0" && v != "1") return std::nullopt;
            return platform::Value(v == "1");
        };
        const auto meeting = optional("videoMeeting"), surveillance = optional("videoSurveillance");
        if (!meeting && !surveillance) return fail("needs videoMeeting=0|1 or videoSurveillance=0|1");
        // Catches one good mode beside a bad one: videoMeeting=1 with videoSurveillance=2 passes
        // the test above but is refused here, so no half of a request is applied.
        if ((p.count("videoMeeting") && !meeting) || (p.count("videoSurveillance") && !surveillance))
            return fail("a mode is 0 or 1");
        return [object, meeting, surveillance](MediaServer& s) {
            // Only the modes that were given get a slot, so the other keeps its value. Both go in
            // a single update.
            std::vector<platform::rtmp::ServerSharedObject::Update> slots;
            if (meeting) slots.push_back({"videoMeetingMode", *meeting});
            if (surveillance) slots.push_back({"videoSurveillanceMode", *surveillance});
            s.sharedObject(object).update(slots);
        };
    }
    return fail("unknown control");
}

// The parsers are asked in a fixed order and the first that handles the name decides, even when it
// then fails: its reason is returned and the later ones are not tried. `error` may be null here
// too.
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
