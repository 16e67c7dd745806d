#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/events/Weak.h"
#include "platform/rtmp/Responder.h"
#include "platform/runtime/Deadline.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

// Calls waiting for their answer, by transaction id, each under a deadline (which tells the
// runtime that network work is in flight). A call made for an owner is dropped, responder and
// all, once that owner died: its answer or failure reaches nobody.
class PendingCalls final {
public:
    // `first` is the id before the first one handed out (1 is connect's on a client).
    explicit PendingCalls(double first = 1) : _last(first) {}

    // A new transaction id for the responder, failed with a "NetConnection.Call.Failed"
    // status after `timeoutMs` without an answer.
    double add(std::shared_ptr<Responder> responder, std::int64_t timeoutMs,
               const events::Trackable* owner = nullptr);
    // Hands an answer to its responder; false when no call waits for that id.
    bool answer(double id, bool ok, const Value& value);
    // Fails every waiting call with `description`.
    void failAll(const std::string& description);
    [[nodiscard]] bool empty() const { return _calls.empty(); }

private:
    struct Call {
        std::shared_ptr<Responder> responder;
        std::optional<events::Guard> owner;
        runtime::Deadline deadline;

        // The responder, unless the call's owner died.
        [[nodiscard]] std::shared_ptr<Responder> take() {
            if (owner && !*owner) return nullptr;
            return std::move(responder);
        }
    };

    double _last;
    std::map<double, Call> _calls;
};

}  // namespace platform::rtmp
