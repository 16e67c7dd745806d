#pragma once

#include <optional>
#include <string>

#include "kel-sim/SimUser.h"
#include "platform/rtmp/Server.h"
#include "platform/value/Value.h"

namespace kelsim {

// The chat shared object "chatSO" as the media server keeps it: each entry in a slot of its own,
// "c_" and the count of entries unless the writer names the slot, with the date it was filed,
// and the count in "messageCount".
class SimChat {
public:
    static constexpr const char* kName = "chatSO";

    explicit SimChat(platform::rtmp::Server& server) : _server(server) {}

    // An entry that a client wrote ("writeChatEntry") or a participant's message.
    void file(const SimUser& from, platform::Value entry, std::optional<std::string> slot = std::nullopt);
    // A message of the user to everybody.
    void say(const SimUser& from, const std::string& text);

    // "Y-M-D-h-m-s-ms" in local time, the month counted from 0.
    [[nodiscard]] static std::string date();

private:
    platform::rtmp::Server& _server;
};

}  // namespace kelsim
