#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Trackable.h"

namespace platform::runtime {

// One running application per user. The first start holds a lock in a private folder (mode
// 0700) and listens on a Unix socket there; a later start hands its arguments over that socket
// and ends, so that it never touches what the running one uses (its cache above all).
//
// A message is the arguments, each ended by a NUL byte (no argument of a command line holds
// one), then the end of the sender's stream; the listener answers one byte when it took them.
// It takes messages only from its own user (the peer's credentials), of at most kMaxMessage
// bytes, arriving whole within kReceiveMs; anything else is dropped with a warning. At most
// kMaxPending hand-overs are under way at once: past it the oldest is dropped.
class SingleInstance : public events::Trackable {
public:
    static constexpr std::size_t kMaxMessage = 64 * 1024;
    static constexpr std::size_t kMaxPending = 32;
    static constexpr std::int64_t kReceiveMs = 5000;
    static constexpr const char* kSocketName = "invoke.sock";
    static constexpr const char* kLockName = "instance.lock";

    enum class Role {
        Primary,     // this start runs the application and listens
        HandedOver,  // another start runs and took the arguments
        Alone,       // no channel (the folder cannot be used): run without one
        Failed,      // another start runs but did not take the arguments
    };
    struct Claim {
        Role role = Role::Alone;
        std::unique_ptr<SingleInstance> listener;  // for Primary
        std::string error;                         // for Alone and Failed
    };

    // Before the loop runs (it blocks for at most a few seconds while another start answers).
    // A Primary listener hands each message it takes to NativeApplication::invoke.
    [[nodiscard]] static Claim claim(const std::string& folder, const std::vector<std::string>& arguments);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Where the arguments of each message go, in place of NativeApplication::invoke.
    void setHandler(std::function<void(std::vector<std::string>)> handler) { _handler = std::move(handler); }
    [[nodiscard]] const std::string& socketPath() const { return _socketPath; }

    // The wire form of a message, and back; none for a malformed one.
    [[nodiscard]] static std::string encode(const std::vector<std::string>& arguments);
    [[nodiscard]] static bool decode(const std::string& message, std::vector<std::string>& arguments);

private:
    class Session;
    SingleInstance() = default;
    void accept();
    void deliver(std::vector<std::string> arguments);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _socketPath;
    int _lockFd = -1;
    std::function<void(std::vector<std::string>)> _handler;
};

}  // namespace platform::runtime
