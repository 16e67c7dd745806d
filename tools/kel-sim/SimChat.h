#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kel-sim/SimUser.h"
#include "platform/rtmp/Server.h"
#include "platform/value/Value.h"

namespace kelsim {

// The chat shared object "chatSO" as the media server keeps it: each entry in a slot of its own,
// "c_" and a number, with the date it was filed, and in "messageCount" the number that names the
// next slot. A new chat has no counter: the first client that finds none writes 0, the only
// write of a client that the object takes.
//
// A writer names the slot from the counter it last saw, so two writers that saw the same one
// name the same slot. By default the second entry then goes to the next free slot; with
// collisions on, it is stored where it was named and the last one wins, as on a server that
// trusts the name.
class SimChat {
public:
    static constexpr const char* kName = "chatSO";
    static constexpr const char* kCounter = "messageCount";

    explicit SimChat(platform::rtmp::Server& server) : _server(server) {}

    void setCollisions(bool on) { _collisions = on; }
    [[nodiscard]] bool collisions() const { return _collisions; }

    // "writeChatEntry"(slot, entry) of a client: the entry, with the date and the writer's own id
    // as its sender, under the slot it names (a "c_" slot the counter has reached) or else under
    // the counter; the counter then moves past it. False when the entry is not an object.
    bool write(const SimUser& from, const std::string& slot, platform::Value entry);
    // A message of a participant to a group (1 everybody, 2 the animators, 3 a break-out room,
    // 4 one peer) with its receivers, filed under the counter.
    void say(const SimUser& from, const std::string& text, unsigned group, const std::vector<SimUser>& receivers);
    // Whether a client's change of a slot is taken: only the counter's first 0, while there is none.
    [[nodiscard]] bool acceptsChange(const std::string& slot, const platform::Value& value) const;
    // Empties the object, as for a new chat.
    void clear();

    // "Y-M-D-h-m-s-ms" in local time, the month counted from 0.
    [[nodiscard]] static std::string date();

private:
    [[nodiscard]] platform::rtmp::ServerSharedObject& object() const { return _server.sharedObject(kName, true); }
    [[nodiscard]] std::uint32_t counter() const;
    void store(std::uint32_t number, platform::Value entry);

    platform::rtmp::Server& _server;
    bool _collisions = false;
};

}  // namespace kelsim
