/*
 * Stands in for a network transport by recording what a connection asks for and letting the test
 * play the server. connect, close and call only note their arguments and change local state; no
 * answer comes until the test calls status, statusOf, error or serverCalls, or uses a recorded
 * responder. Attempts are numbered from 1, so a test can also deliver a late status from an
 * earlier attempt.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/net/IRTMPTransport.h"
#include "platform/rtmp/CallTarget.h"
#include "platform/rtmp/Responder.h"
#include "platform/rtmp/StatusEvent.h"

namespace kel::test::net {

// A transport that does nothing on its own: the test says what the server answers and when.
class FakeTransport final : public base::net::IRTMPTransport {
public:
    struct Connect {
        std::string uri;
        std::vector<platform::Value> params;
        // The encoding requested when connect was called; a later setObjectEncoding does not
        // change it.
        unsigned encoding;
    };
    struct Call {
        std::string name;
        // Shared with the caller, so a test can keep it and answer after the transport is gone. It
        // is null for a call that wants no answer.
        std::shared_ptr<platform::rtmp::Responder> responder;
        std::vector<platform::Value> args;
    };

    void setHandlers(Handlers h) override { handlers = std::move(h); }
    // A plain pointer, not owned: the target must still exist when serverCalls uses it.
    void setClient(platform::rtmp::CallTarget* target) override { client = target; }
    void connect(const std::string& uri, std::vector<platform::Value> params) override {
        ++number;
        isConnected = false;
        connects.push_back({uri, std::move(params), requested});
    }
    void close() override {
        // Closing reports no status and keeps the attempt number, so the test decides whether a
        // close status follows.
        ++closes;
        isConnected = false;
    }
    void call(const std::string& name, std::shared_ptr<platform::rtmp::Responder> responder,
              std::vector<platform::Value> args) override {
        calls.push_back({name, std::move(responder), std::move(args)});
    }
    [[nodiscard]] std::uint64_t attempt() const override { return number; }
    [[nodiscard]] bool connected() const override { return isConnected; }
    [[nodiscard]] std::string uri() const override { return connects.empty() ? "null" : connects.back().uri; }
    [[nodiscard]] unsigned objectEncoding() const override { return isConnected ? negotiated : requested; }
    void setObjectEncoding(unsigned e) override { requested = e; }
    [[nodiscard]] platform::rtmp::Connection* netConnection() override { return nullptr; }

    // The server's side: a status of the current attempt, or of an earlier one.
    void status(const std::string& code, const std::string& description = {}, platform::Value application = {}) {
        statusOf(number, code, description, std::move(application));
    }
    void statusOf(std::uint64_t attempt, const std::string& code, const std::string& description = {},
                  platform::Value application = {}) {
        auto info = platform::rtmp::StatusEvent::makeInfo(code, "status", description);
        if (!application.isUndefined()) info.set("application", std::move(application));
        // For the current attempt, success connects and any other code disconnects; this happens
        // before the handler runs, so the handler sees the new state. After two connects, a
        // success for attempt 1 leaves isConnected false but is still passed on with its number,
        // for the receiver to sort out.
        if (attempt == number) isConnected = code == "NetConnection.Connect.Success";
        if (handlers.status) handlers.status(info, attempt);
    }
    void error(const std::string& type) {
        if (handlers.error) handlers.error(type, "fault", number);
    }
    // The server calls a method of the client.
    platform::Value serverCalls(const std::string& method, std::vector<platform::Value> args) {
        // The result is undefined both without a client and when the client does not answer to the
        // method.
        auto r = client ? client->invoke(method, args) : std::nullopt;
        return r ? *r : platform::Value::undefined();
    }

    Handlers handlers;
    platform::rtmp::CallTarget* client = nullptr;
    std::uint64_t number = 0;
    bool isConnected = false;
    unsigned requested = 3, negotiated = 3;
    int closes = 0;
    std::vector<Connect> connects;
    std::vector<Call> calls;
};

}  // namespace kel::test::net
