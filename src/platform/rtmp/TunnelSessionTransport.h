#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtmp/Transport.h"
#include "platform/runtime/Handle.h"

namespace platform::rtmp {

// The server's side of one rtmpt session: the bodies of the client's /send requests come in as
// data, and what the session writes waits for the answer to the client's next request.
class TunnelSessionTransport final : public Transport {
public:
    explicit TunnelSessionTransport(std::string id, std::function<void(const std::string&)> onGone)
        : _id(std::move(id)), _onGone(std::move(onGone)) {}
    ~TunnelSessionTransport() override {
        if (_onGone) _onGone(_id);
    }

    void open() override;
    void send(std::vector<std::uint8_t> bytes) override;
    void close() override { _closed = true; }
    void closeAfterWrites() override { _closing = true; }
    [[nodiscard]] std::size_t queuedBytes() const override { return _pending.size(); }
    [[nodiscard]] bool secure() const override { return false; }
    [[nodiscard]] const char* kind() const override { return "http"; }

    [[nodiscard]] const std::string& id() const { return _id; }
    // A request's body; false when the session has ended.
    bool deliver(const std::uint8_t* data, std::size_t size);
    // The body of the answer: the interval byte and what is waiting.
    std::vector<std::uint8_t> answer();
    // The client sent /close or stopped asking.
    void end(const std::string& reason);
    // A request came: the session ends when none comes for `timeoutMs`.
    void touch(std::int64_t timeoutMs);
    [[nodiscard]] bool ended() const { return _closed; }
    // Closed after writes and nothing left to send.
    [[nodiscard]] bool drained() const { return _closing && _pending.empty(); }

private:
    std::string _id;
    std::function<void(const std::string&)> _onGone;
    std::vector<std::uint8_t> _pending;
    bool _opened = false;
    bool _closed = false;
    bool _closing = false;
    int _empty = 0;
    std::uint8_t _interval = 1;
    runtime::Handle _idle;
};

}  // namespace platform::rtmp
