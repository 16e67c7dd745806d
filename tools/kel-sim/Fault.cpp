/*
 * Builds faults, from code or from the text parameters of a control request, and decides which
 * requests they hit. fromParams() starts from the defaults of Fault, overwrites the fields that
 * are given and stops at the first bad one. kKinds serves both directions, so a kind is parsed by
 * the same name that kindName() returns.
 */
#include "kel-sim/Fault.h"

#include <cstdlib>

namespace kelsim {

namespace {

const std::pair<const char*, Fault::Kind> kKinds[] = {
    {"delay", Fault::Kind::Delay}, {"status", Fault::Kind::HttpStatus}, {"code", Fault::Kind::Code},
    {"invalidToken", Fault::Kind::InvalidToken}, {"drop", Fault::Kind::Drop}, {"stall", Fault::Kind::Stall},
    {"body", Fault::Kind::Body},
};

// An absent parameter succeeds and leaves out at its default. The whole text must be a number:
// "12x" is refused because strtol stops at the x. An empty text needs its own test, as strtol
// reaches its end at once, and an overflowing one is clamped to a value outside the ranges used
// here.
bool readInt(const std::multimap<std::string, std::string>& params, const char* name, int& out, int lo, int hi) {
    auto it = params.find(name);
    if (it == params.end()) return true;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    if (it->second.empty() || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

Fault Fault::httpStatus(std::string on, int status) {
    Fault f = make(std::move(on), Kind::HttpStatus);
    f.status = status;
    return f;
}

Fault Fault::refuse(std::string on, std::string code) {
    Fault f = make(std::move(on), Kind::Code);
    f.code = std::move(code);
    return f;
}

Fault Fault::answer(std::string on, std::string body) {
    Fault f = make(std::move(on), Kind::Body);
    f.body = std::move(body);
    return f;
}

bool Fault::matches(const std::string& call, const std::string& path) const {
    if (on == "*") return true;
    if (!call.empty() && on == call) return true;
    // A plain suffix test that ignores slashes, so "version" also hits "/uapi/getversion".
    // Comparing the sizes first keeps the subtraction from wrapping.
    return path.size() >= on.size() && path.compare(path.size() - on.size(), on.size(), on) == 0;
}

std::optional<Fault> Fault::fromParams(const std::multimap<std::string, std::string>& params, std::string* error) {
    Fault f;
    auto fail = [&](const std::string& why) -> std::optional<Fault> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto on = params.find("on");
    if (on != params.end() && !on->second.empty()) f.on = on->second;
    auto kind = params.find("kind");
    if (kind == params.end()) return fail("kind missing");
    bool known = false;
    for (const auto& [name, k] : kKinds) {
        if (kind->second == name) {
            f.kind = k;
            known = true;
        }
    }
    if (!known) return fail("unknown kind '" + kind->second + "'");
    if (!readInt(params, "count", f.count, 0, 1000000)) return fail("bad count");
    if (!readInt(params, "ms", f.ms, 0, 3600000)) return fail("bad ms");
    if (!readInt(params, "status", f.status, 100, 599)) return fail("bad status");
    auto code = params.find("code");
    if (code != params.end()) f.code = code->second;
    auto body = params.find("body");
    if (body != params.end()) f.body = body->second;
    if (f.kind == Kind::Code && f.code.empty()) return fail("code missing");
    return f;
}

const char* Fault::kindName(Kind kind) {
    for (const auto& [name, k] : kKinds) {
        if (k == kind) return name;
    }
    return "?";
}

}  // namespace kelsim
