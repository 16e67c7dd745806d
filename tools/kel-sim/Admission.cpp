/*
 * Keeps a queue of refusal rules and tells, for each session connect, whether the front rule
 * refuses it. Rules apply in the order they were added, and a timed rule's end is fixed when it is
 * added, so it can run out while waiting behind a counted one.
 */
#include "kel-sim/Admission.h"

#include <array>

#include "platform/runtime/Runtime.h"

namespace kelsim {

bool Admission::knownCode(const std::string& code) {
    static constexpr std::array<const char*, 7> kCodes{"waitingForService", "activityLocked", "reconnectNotAllowed",
                                                       "shuttingDown",      "presenterError", "unavailable",
                                                       "connectionDenied"};
    for (const char* c : kCodes)
        if (code == c) return true;
    return false;
}

void Admission::rejectNext(std::string code, unsigned count) {
    if (count) _rules.push_back({std::move(code), count, -1});
}

void Admission::rejectFor(std::string code, std::int64_t ms) {
    _rules.push_back({std::move(code), 0, platform::runtime::getTimer() + ms});
}

void Admission::clear() { _rules.clear(); }

std::optional<std::string> Admission::refusal() {
    const std::int64_t now = platform::runtime::getTimer();
    while (!_rules.empty()) {
        Rule& r = _rules.front();
        if (r.until >= 0) {
            // A clock reading equal to `until` no longer refuses.
            if (now < r.until) return r.code;
        } else if (r.count > 0) {
            // Copied first, because pop_front destroys the rule `r` refers to.
            std::string code = r.code;
            if (--r.count == 0) _rules.pop_front();
            return code;
        }
        _rules.pop_front();
    }
    return std::nullopt;
}

}  // namespace kelsim
