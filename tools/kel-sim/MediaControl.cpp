/*
 * Turns a control request, a name with text parameters, into a piece of work to be run later on
 * the media server. handles() tells whether a name belongs here; parse() checks the parameters at
 * once and returns either a closure or nullopt with a message. The closures own copies of what
 * they need, since the request may be gone when they run. Anything that depends on the server's
 * state, such as the room of an activity, is looked up only inside the closure.
 */
#include "kel-sim/MediaControl.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "kel-sim/Admission.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SimPoll.h"
#include "kel-sim/SimUser.h"
#include "kel-sim/SlidePresenter.h"
#include "kel-sim/WaitingRoom.h"
#include "platform/value/Value.h"

namespace kelsim {

using platform::Value;
using Params = std::multimap<std::string, std::string>;

namespace {

// Each name here has a branch in parse(). A new control needs both, because handles() knows only
// this list.
constexpr std::array kNames{"waiting",  "reject",  "handshake", "join",      "leave",   "state",   "hand",
                           "role",     "right",   "phone",     "mute",      "talk",    "stats",   "chat",
                           "chatmode", "poll",    "closepoll", "publish",   "unpublish", "call", "drop",
                           "recording", "share",  "unshare",   "control",   "cursor",  "laser", "chatrights"};

// Keeps an absent parameter (nullopt) apart from one that is present but empty, which several
// controls below accept.
std::optional<std::string> param(const Params& p, const std::string& key) {
    auto it = p.find(key);
    if (it == p.end()) return std::nullopt;
    return it->second;
}

// The whole text must be a number: "12" gives 12, while "12a" and "" give nullopt. The caller
// cannot tell a malformed value from a missing one, so a default set with value_or() covers both.
std::optional<std::uint32_t> number(const Params& p, const std::string& key) {
    auto v = param(p, key);
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    const unsigned long n = std::strtoul(v->c_str(), &end, 10);
    if (*end != '\0' || n > 0xFFFFFFFFul) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

// strtod also reads "inf" and "nan", so a caller that needs a finite number must check for it.
std::optional<double> real(const Params& p, const std::string& key) {
    auto v = param(p, key);
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(v->c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return d;
}

// A multimap keeps equal keys in the order they were inserted, so the answers of a poll keep their
// sequence.
std::vector<std::string> all(const Params& p, const std::string& key) {
    std::vector<std::string> out;
    auto [from, to] = p.equal_range(key);
    for (auto it = from; it != to; ++it) out.push_back(it->second);
    return out;
}

// The default applies only when the key is absent. A key that is present with any other text, even
// "yes" or nothing, means false.
bool flag(const Params& p, const std::string& key, bool def) {
    auto v = param(p, key);
    return v ? (*v == "1" || *v == "true") : def;
}

// "S:text", "N:42", "B:1", "Z:" (null).
std::optional<Value> typed(const std::string& text) {
    // The two-character prefix is required, but the rest may be empty: "S:" is an empty string.
    if (text.size() < 2 || text[1] != ':') return std::nullopt;
    const std::string rest = text.substr(2);
    switch (text[0]) {
        case 'S': return Value(rest);
        case 'N': {
            char* end = nullptr;
            const double d = std::strtod(rest.c_str(), &end);
            // The test for empty text is needed because strtod stops at once on it, with *end
            // already at the terminator, and "N:" would pass as 0.
            if (rest.empty() || *end != '\0') return std::nullopt;
            return Value(d);
        }
        case 'B': return Value(rest == "1" || rest == "true");
        case 'Z': return Value::null();
        default: return std::nullopt;
    }
}

}  // namespace

bool MediaControl::handles(const std::string& name) {
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

// The order of the branches matters: controls that can do without a user come first, then a single
// check demands one for all the rest. "stats", "right" and "laser" have forms with different
// needs, told apart by their parameters.
std::optional<MediaControl::Work> MediaControl::parse(const std::string& name, const Params& p, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Work> {
        if (error) *error = name + ": " + why;
        return std::nullopt;
    };
    // Read once for all branches; it is nullopt for "all" and for malformed ids as well as when
    // absent.
    const auto user = number(p, "user");
    auto needUser = [&]() { return user.has_value(); };

    if (name == "waiting") {
        auto decision = WaitingRoom::fromText(param(p, "decision").value_or(""));
        if (!decision) return fail("decision is auto, grant, deny or pending");
        return [d = *decision, message = param(p, "message").value_or("")](MediaServer& s) {
            s.waitingRoom().set(d, message);
        };
    }
    if (name == "reject") {
        const std::string code = param(p, "code").value_or("");
        // "none" lifts the rejections and is taken before the check against the known codes.
        if (code == "none") return [](MediaServer& s) { s.admission().clear(); };
        if (!Admission::knownCode(code)) return fail("unknown code '" + code + "'");
        // A duration wins over a count: with ms=500 and count=3 the code is used for 500 ms and
        // the count is ignored. With neither, one request is rejected.
        if (auto ms = number(p, "ms")) return [code, ms = *ms](MediaServer& s) { s.admission().rejectFor(code, ms); };
        return [code, count = number(p, "count").value_or(1)](MediaServer& s) { s.admission().rejectNext(code, count); };
    }
    if (name == "handshake") return [on = flag(p, "answer", true)](MediaServer& s) { s.setAnswerHandshake(on); };
    if (name == "join") {
        auto activity = param(p, "activity"), account = param(p, "account");
        if (!activity || !account) return fail("needs activity and account");
        return [a = *activity, b = *account](MediaServer& s) { (void)s.joinAccount(a, b); };
    }
    if (name == "recording") {
        auto activity = param(p, "activity");
        if (!activity) return fail("needs activity");
        return [a = *activity, on = flag(p, "active", true)](MediaServer& s) { s.setRecording(s.roomOf(a), on); };
    }
    if (name == "chatrights") {
        // Gives three states, so that a request can name one right and leave the other as nullopt:
        // public=0 alone yields false for public and no value for private.
        auto optional = [&](const char* key) -> std::optional<bool> {
            if (!param(p, key)) return std::nullopt;
            return flag(p, key, false);
        };
        return [object = param(p, "object").value_or("slideSO"), pub = optional("public"),
                priv = optional("private")](MediaServer& s) { s.setChatPermitted(object, pub, priv); };
    }
    if (name == "chatmode")
        return [on = flag(p, "collide", true)](MediaServer& s) { s.chatObject().setCollisions(on); };
    if (name == "poll") {
        auto activity = param(p, "activity");
        SimPoll poll;
        poll.id = param(p, "id").value_or("");
        if (!activity) return fail("needs activity");
        // Checked here because openPoll() runs later, when its result can no longer reach the
        // sender.
        if (!SimPoll::validId(poll.id)) return fail("needs an id that is not chatSO, slideSO or breakSO_");
        poll.question = param(p, "question").value_or("");
        poll.type = param(p, "type").value_or("YesNo");
        poll.answers = all(p, "answer");
        poll.author = number(p, "by").value_or(0);
        for (const auto& v : all(p, "voter")) {
            // Wraps the value in a one-entry map to reuse number() and its checks. One bad voter
            // refuses the whole poll.
            auto id = number({{"voter", v}}, "voter");
            if (!id) return fail("a voter is a user id");
            poll.voters.push_back(*id);
        }
        return [a = *activity, poll](MediaServer& s) { (void)s.openPoll(s.roomOf(a), poll); };
    }
    if (name == "closepoll") {
        auto id = param(p, "id");
        if (!id || id->empty()) return fail("needs id");
        return [id = *id](MediaServer& s) { (void)s.closePoll(id); };
    }
    // Without a user this sets the interval of the statistics; with one, the request goes on to
    // the branch further down, where "every" is not read.
    if (name == "stats" && !user) {
        auto every = number(p, "every");
        if (!every) return fail("needs user, or every");
        return [ms = *every](MediaServer& s) { s.setStatsInterval(ms); };
    }
    // "all" is no number, so this form has to be caught before the check for a user would refuse
    // it.
    if (name == "right" && param(p, "user") == "all") {
        auto activity = param(p, "activity");
        const std::string right = param(p, "right").value_or("");
        if (!activity) return fail("needs activity with user=all");
        if (!SimUser::isRight(right)) return fail("right is annotations, micro or camera");
        return [a = *activity, right, on = flag(p, "flag", true)](MediaServer& s) {
            (void)s.setRightOfAll(s.roomOf(a), right, on);
        };
    }
    if (name == "call") {
        auto call = param(p, "name");
        if (!call || call->empty()) return fail("needs name");
        std::vector<Value> args;
        // Repeated "arg" parameters become the call's arguments in sequence: arg=S:hi and arg=N:42
        // give "hi", 42. One that cannot be read refuses the whole call.
        auto [from, to] = p.equal_range("arg");
        for (auto it = from; it != to; ++it) {
            auto v = typed(it->second);
            if (!v) return fail("an arg is S:text, N:number, B:0|1 or Z:");
            args.push_back(std::move(*v));
        }
        auto activity = param(p, "activity");
        // The narrowest target wins: a user before an activity's room, and everyone only when
        // neither is given.
        return [call = *call, args, user, activity](MediaServer& s) {
            if (user) (void)s.callUser(*user, call, args);
            else if (activity) s.callRoom(s.roomOf(*activity), call, args);
            else s.callAll(call, args);
        };
    }
    if (name == "unshare") return [](MediaServer& s) { s.share().stop(); };
    // With board=1 the laser belongs to a presenter's board and takes fractional coordinates.
    // Otherwise it falls through to the screen share's laser, which takes whole numbers.
    if (name == "laser" && flag(p, "board", false)) {
        const std::string object = param(p, "object").value_or("slideSO");
        if (flag(p, "hide", false))
            return [object](MediaServer& s) { s.presenter(object).board().hideLaser(); };
        const auto x = real(p, "x"), y = real(p, "y");
        // Refuses "nan" and "inf", which real() lets through.
        if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) return fail("needs x and y as numbers, or hide=1");
        return [object, who = user.value_or(0), x = *x, y = *y](MediaServer& s) {
            s.presenter(object).board().laser(who, x, y);
        };
    }
    if (name == "cursor" || name == "laser") {
        const auto x = number(p, "x"), y = number(p, "y"), action = number(p, "action");
        // Only the cursor needs an action; the laser is placed by x and y alone.
        if (!x || !y || (name == "cursor" && !action)) return fail(name == "cursor" ? "needs action, x and y" : "needs x and y");
        const auto activity = param(p, "activity");
        if (name == "laser")
            return [activity, x = *x, y = *y](MediaServer& s) {
                s.shareLaser(activity ? std::optional(s.roomOf(*activity)) : std::nullopt, x, y);
            };
        return [activity, action = *action, x = *x, y = *y, id = param(p, "id").value_or(SimShare::kArrow)](MediaServer& s) {
            s.shareCursor(activity ? std::optional(s.roomOf(*activity)) : std::nullopt, action, x, y, id);
        };
    }
    // Every control below acts on one user. A new control that can work without one must be
    // matched above this line, or it is refused here.
    if (!needUser()) return fail("needs user");
    const std::uint32_t id = *user;
    if (name == "leave") return [id](MediaServer& s) { (void)s.leave(id); };
    if (name == "state") {
        // Only the presence of the parameter is checked, so an empty state is passed on.
        auto state = param(p, "state");
        if (!state) return fail("needs state");
        return [id, st = *state](MediaServer& s) { (void)s.setState(id, st); };
    }
    if (name == "hand") return [id, up = flag(p, "up", true)](MediaServer& s) { (void)s.raiseHand(id, up); };
    if (name == "role") {
        const std::string type = param(p, "type").value_or("");
        if (!SimUser::isType(type)) return fail("type is participant, presentateur or animateur");
        return [id, type](MediaServer& s) { (void)s.setRole(id, type); };
    }
    if (name == "right") {
        const std::string right = param(p, "right").value_or("");
        if (!SimUser::isRight(right)) return fail("right is annotations, micro or camera");
        return [id, right, on = flag(p, "flag", true)](MediaServer& s) { (void)s.setRight(id, right, on); };
    }
    // Both flags default to true, so a request with only a user puts that user on the phone,
    // muted.
    if (name == "phone")
        return [id, on = flag(p, "using", true), muted = flag(p, "muted", true)](MediaServer& s) {
            (void)s.setPhone(id, on, muted);
        };
    if (name == "mute") return [id, on = flag(p, "muted", true)](MediaServer& s) { (void)s.setMuted(id, on); };
    if (name == "talk") return [id, on = flag(p, "talking", true)](MediaServer& s) { (void)s.setTalking(id, on); };
    if (name == "stats") {
        // All three figures are required together; there is no default for a partial report.
        auto in = real(p, "in"), out = real(p, "out"), ping = real(p, "ping");
        if (!in || !out || !ping) return fail("needs in, out and ping");
        return [id, in = *in, out = *out, ping = *ping](MediaServer& s) { (void)s.setStats(id, in, out, ping); };
    }
    if (name == "chat") {
        const auto group = number(p, "group").value_or(1);
        const auto to = number(p, "to");
        // Group 4 is the one that needs a recipient. For groups 1 to 3 a given "to" is still
        // passed on, and a missing group counts as 1.
        if (group < 1 || group > 4) return fail("group is 1, 2, 3 or 4");
        if (group == 4 && !to) return fail("needs to with group 4");
        return [id, text = param(p, "text").value_or(""), group, to](MediaServer& s) {
            (void)s.chat(id, text, group, to);
        };
    }
    // Without a track both names act on the whole test stream; with one, only the camera or the
    // microphone is opened or closed. The special forms for intercom and camera size apply to
    // "publish" alone, and "unpublish" ignores their parameters.
    if (name == "publish" || name == "unpublish") {
        const bool open = name == "publish";
        const std::string track = param(p, "track").value_or("");
        const auto width = number(p, "width"), height = number(p, "height");
        if (open && flag(p, "intercom", false)) {
            if (track == "camera") return fail("an intercom call carries the microphone");
            if (width || height) return fail("an intercom call has no camera size");
            // No track means microphone and camera; track=microphone leaves the camera out.
            return [id, withCamera = track.empty()](MediaServer& s) { (void)s.publishIntercom(id, withCamera); };
        }
        // One dimension without the other is refused, as is 640 by 0 or 4097 by 480. The size
        // concerns the camera, so it cannot go with track=microphone.
        if (open && (width || height)) {
            if (!width || !height || *width == 0 || *height == 0 || *width > 4096 || *height > 4096)
                return fail("width and height go together, from 1 to 4096");
            if (track == "microphone") return fail("width and height are the camera's");
            return [id, w = *width, h = *height, cameraOnly = track == "camera"](MediaServer& s) {
                // The size is set before the stream opens, so that it is already in place when the
                // camera starts.
                s.setAnnouncedVideoSize(id, w, h);
                if (cameraOnly)
                    (void)s.openCamera(id);
                else
                    (void)s.publishTestStream(id);
            };
        }
        if (track == "camera") return [id, open](MediaServer& s) { (void)s.openCamera(id, open); };
        if (track == "microphone") return [id, open](MediaServer& s) { (void)s.openMicrophone(id, open); };
        if (!track.empty()) return fail("track is camera or microphone");
        if (open) return [id](MediaServer& s) { (void)s.publishTestStream(id); };
        return [id](MediaServer& s) { (void)s.unpublishTestStream(id); };
    }
    if (name == "drop") return [id](MediaServer& s) { (void)s.drop(id); };
    // Shared by "control" and "share", which both fall back to mode 1.
    const std::uint32_t mode = number(p, "mode").value_or(1);
    if (name == "control") return [id, mode](MediaServer& s) { (void)s.share().control(id, mode); };
    if (name == "share") {
        SimShare::Share share;
        share.host = id;
        // Falling back on the field's own value keeps the default set by SimShare::Share, here and
        // for the width and height, so those defaults live in one place.
        share.source = param(p, "source").value_or(share.source);
        share.controller = number(p, "controller").value_or(0);
        share.mode = mode;
        share.width = number(p, "width").value_or(share.width);
        share.height = number(p, "height").value_or(share.height);
        share.applet = flag(p, "applet", false);
        share.serverPath = param(p, "path").value_or("");
        return [share](MediaServer& s) { s.share().start(share); };
    }
    // Reached only by an unknown name that came with a valid user; without one, the message is
    // "needs user".
    return fail("unknown control");
}

}  // namespace kelsim
