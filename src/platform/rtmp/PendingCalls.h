#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/events/Trackable.h"
#include "platform/rtmp/Responder.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

// Calls waiting for their answer, by transaction id, each under a deadline. While any waits,
// the runtime is told that network work is in flight.
class PendingCalls final : public events::Trackable {
public:
    // `first` is the id before the first one handed out (1 is connect's on a client).
    explicit PendingCalls(double first = 1) : _last(first) {}

    // A new transaction id for the responder, failed with a "NetConnection.Call.Failed"
    // status after `timeoutMs` without an answer.
    double add(std::shared_ptr<Responder> responder, std::int64_t timeoutMs);
    // Hands an answer to its responder; false when no call waits for that id.
    bool answer(double id, bool ok, const Value& value);
    // Fails every waiting call with `description`.
    void failAll(const std::string& description);
    [[nodiscard]] bool empty() const { return _calls.empty(); }

private:
    struct Call {
        std::shared_ptr<Responder> responder;
        runtime::Handle deadline;
    };
    void update();

    double _last;
    std::map<double, Call> _calls;
    runtime::Runtime::Busy _busy;
    bool _held = false;
};

}  // namespace platform::rtmp
