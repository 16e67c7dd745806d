#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace core::sync::info {

// Why the user leaves, or cannot enter, a live session. It does not change once made.
class ExitInfo {
public:
    // The user left.
    static constexpr std::uint32_t MANUAL = 0;
    // The server ended the session.
    static constexpr std::uint32_t SESSIONEND = 1;
    // The session could not be entered: the waiting room refused the user, or the controller
    // gave up (the message is then one of the codes below).
    static constexpr std::uint32_t CONNECTIONERROR = 2;
    // The server removed the user.
    static constexpr std::uint32_t KICKED = 3;
    // The same user connected elsewhere.
    static constexpr std::uint32_t ALREADY_CONNECTED = 4;
    // The user leaves to enter another activity.
    static constexpr std::uint32_t CHANGE_ACTIVITY = 5;

    // Messages of CONNECTIONERROR that the controller itself gives.
    static constexpr const char* message_handshakeTimeout = "handshakeTimeout";
    static constexpr const char* message_playbackNotSupported = "playbackNotSupported";

    explicit ExitInfo(std::uint32_t code = MANUAL, std::string message = {},
                      std::optional<std::string> sourceClientID = std::nullopt)
        : _code(code), _message(std::move(message)), _sourceClientID(std::move(sourceClientID)) {}

    [[nodiscard]] std::uint32_t code() const { return _code; }
    // Shown to the user where the screen offers it.
    [[nodiscard]] const std::string& message() const { return _message; }
    // The second argument of the server call that ended the session, where there is one.
    [[nodiscard]] const std::optional<std::string>& sourceClientID() const { return _sourceClientID; }

private:
    std::uint32_t _code;
    std::string _message;
    std::optional<std::string> _sourceClientID;
};

}  // namespace core::sync::info
