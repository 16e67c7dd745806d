#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtmp/Server.h"
#include "platform/runtime/Handle.h"
#include "platform/value/Value.h"

namespace kelsim {

// The users' streams as the activity shared object of each user's room announces them ("slideSO",
// or the break-out room's "breakSO_" object): the slot "nsa_" (audio) or "nsv_" (video) followed
// by the user id, holding the stream's source name, its video size, the user id and the intercom
// flag. Each slot is kept in the object that was the user's when it was written, so that it is
// deleted there, and moved when the user changes room.
class SimStreams {
public:
    static constexpr const char* kName = "slideSO";

    static constexpr std::int64_t kDefaultSlotDelayMs = 1000;

    // `objectOf`: the activity object of a user's room at that moment.
    SimStreams(platform::rtmp::Server& server, std::function<std::string(std::uint32_t user)> objectOf)
        : _server(server), _objectOf(std::move(objectOf)) {}

    // "publishStream"(name, publishing, audio record or null, video record or null) of a client:
    // a start writes the tracks' slots after the slot delay, as a real server does some time after
    // the announcement; a stop deletes them (and drops a write still waiting).
    void publishStream(std::uint32_t user, const std::vector<platform::Value>& args);
    void setSlotDelay(std::int64_t ms) { _slotDelayMs = ms; }
    [[nodiscard]] std::int64_t slotDelay() const { return _slotDelayMs; }
    // Writes the track's slot in the user's object; a video size of 0 leaves it to the player.
    void announce(std::uint32_t user, bool video, const std::string& source, std::uint32_t width = 0,
                  std::uint32_t height = 0, bool intercom = false);
    void withdraw(std::uint32_t user, bool video);
    // Both slots of a user who leaves.
    void withdrawAll(std::uint32_t user);
    // Moves the user's slots into the object of its room, when that is another one.
    void relocate(std::uint32_t user);

private:
    struct Written {
        std::string object;
        platform::Value value;
    };

    // Writes the slot in that object, deleting it from the one that held it before.
    void write(const std::string& name, platform::Value value, const std::string& object);
    void erase(const std::string& name);

    platform::rtmp::Server& _server;
    std::function<std::string(std::uint32_t)> _objectOf;
    std::int64_t _slotDelayMs = kDefaultSlotDelayMs;
    // The slot writes waiting for their delay, by slot name.
    std::map<std::string, platform::runtime::Handle> _pending;
    // The slots written, by slot name.
    std::map<std::string, Written> _written;
};

}  // namespace kelsim
