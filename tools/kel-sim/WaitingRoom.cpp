#include "kel-sim/WaitingRoom.h"

namespace kelsim {

using platform::Value;

void WaitingRoom::set(Decision decision, std::string message) {
    _decision = decision;
    _message = std::move(message);
}

Value WaitingRoom::answer(std::uint32_t userId) {
    const unsigned attempt = ++_attempts[userId];
    Decision d = _decision;
    if (d == Decision::Auto) d = attempt > 1 ? Decision::Grant : Decision::Pending;
    const char* result = d == Decision::Grant ? "granted" : d == Decision::Deny ? "denied" : "pending";
    if (d == Decision::Grant) _attempts.erase(userId);
    return Value::object({{"result", Value(result)}, {"message", Value(d == Decision::Deny ? _message : "")}});
}

unsigned WaitingRoom::attempts(std::uint32_t userId) const {
    auto it = _attempts.find(userId);
    return it == _attempts.end() ? 0 : it->second;
}

std::optional<WaitingRoom::Decision> WaitingRoom::fromText(const std::string& text) {
    if (text == "auto") return Decision::Auto;
    if (text == "grant") return Decision::Grant;
    if (text == "deny") return Decision::Deny;
    if (text == "pending") return Decision::Pending;
    return std::nullopt;
}

}  // namespace kelsim
