#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/rtmp/Server.h"
#include "platform/runtime/Handle.h"
#include "platform/value/Value.h"

namespace kelsim {

// The users' streams as the activity shared object "slideSO" announces them: the slot "nsa_"
// (audio) or "nsv_" (video) followed by the user id, holding the stream's source name.
class SimStreams {
public:
    static constexpr const char* kName = "slideSO";

    static constexpr std::int64_t kDefaultSlotDelayMs = 1000;

    explicit SimStreams(platform::rtmp::Server& server) : _server(server) {}

    // "publishStream"(name, publishing, audio record or null, video record or null) of a client:
    // a start writes the tracks' slots after the slot delay, as a real server does some time after
    // the announcement; a stop deletes them (and drops a write still waiting).
    void publishStream(std::uint32_t user, const std::vector<platform::Value>& args);
    void setSlotDelay(std::int64_t ms) { _slotDelayMs = ms; }
    [[nodiscard]] std::int64_t slotDelay() const { return _slotDelayMs; }
    void announce(std::uint32_t user, bool video, const std::string& source, bool intercom = false);
    void withdraw(std::uint32_t user, bool video);
    // Both slots of a user who leaves.
    void withdrawAll(std::uint32_t user);

private:
    platform::rtmp::Server& _server;
    std::int64_t _slotDelayMs = kDefaultSlotDelayMs;
    // The slot writes waiting for their delay, by slot name.
    std::map<std::string, platform::runtime::Handle> _pending;
};

}  // namespace kelsim
