#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/value/Value.h"

namespace kelsim {

// The decisions of the waiting room. Every attempt of a waiting-room connection is refused, and
// the refusal carries the decision: "granted", "denied" with a message, or "pending" (the client
// asks again). By default each user's first attempt is pending and the next is granted.
class WaitingRoom {
public:
    enum class Decision { Auto, Grant, Deny, Pending };

    void set(Decision decision, std::string message = {});
    [[nodiscard]] Decision decision() const { return _decision; }
    // The answer to one attempt of the user: {result, message}.
    [[nodiscard]] platform::Value answer(std::uint32_t userId);
    // The attempts the user made since the last grant.
    [[nodiscard]] unsigned attempts(std::uint32_t userId) const;

    [[nodiscard]] static std::optional<Decision> fromText(const std::string& text);

private:
    Decision _decision = Decision::Auto;
    std::string _message;
    std::map<std::uint32_t, unsigned> _attempts;
};

}  // namespace kelsim
