#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtmp/Server.h"
#include "platform/value/Value.h"

namespace kelsim {

// The users' streams as the activity shared object "slideSO" announces them: the slot "nsa_"
// (audio) or "nsv_" (video) followed by the user id, holding the stream's source name.
class SimStreams {
public:
    static constexpr const char* kName = "slideSO";

    explicit SimStreams(platform::rtmp::Server& server) : _server(server) {}

    // "publishStream"(name, publishing, audio record or null, video record or null) of a client.
    void publishStream(std::uint32_t user, const std::vector<platform::Value>& args);
    void announce(std::uint32_t user, bool video, const std::string& source, bool intercom = false);
    void withdraw(std::uint32_t user, bool video);
    // Both slots of a user who leaves.
    void withdrawAll(std::uint32_t user);

private:
    platform::rtmp::Server& _server;
};

}  // namespace kelsim
