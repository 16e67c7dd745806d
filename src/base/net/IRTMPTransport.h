#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace platform::rtmp {
class CallTarget;
class Connection;
struct Responder;
}  // namespace platform::rtmp

namespace base::net {

// The runtime's client connection as RTMPConnection drives it; tests put a fake in its place.
// Every connect is an attempt with a number of its own, and every status and error tells the
// attempt it reports on, so that what an abandoned attempt still reports can be told apart.
class IRTMPTransport {
public:
    struct Handlers {
        // A status ("NetConnection.Connect.Success" and the like; info with `code`).
        std::function<void(const platform::Value& info, std::uint64_t attempt)> status;
        // An error outside the statuses: "asyncError", "ioError" or "securityError".
        std::function<void(const std::string& type, const std::string& text, std::uint64_t attempt)> error;
    };

    virtual ~IRTMPTransport() = default;

    virtual void setHandlers(Handlers handlers) = 0;
    // The object whose registered methods the server can call.
    virtual void setClient(platform::rtmp::CallTarget* target) = 0;
    // Closes what is open or opening and starts the attempt numbered attempt() + 1; what it
    // reports at once already carries that number.
    virtual void connect(const std::string& uri, std::vector<platform::Value> params) = 0;
    virtual void close() = 0;
    virtual void call(const std::string& name, std::shared_ptr<platform::rtmp::Responder> responder,
                      std::vector<platform::Value> args) = 0;

    // The number of the last attempt, 0 before the first.
    [[nodiscard]] virtual std::uint64_t attempt() const = 0;
    [[nodiscard]] virtual bool connected() const = 0;
    // The address of the last connect ("null" for none).
    [[nodiscard]] virtual std::string uri() const = 0;
    // The requested encoding while not connected, the negotiated one while connected.
    [[nodiscard]] virtual unsigned objectEncoding() const = 0;
    virtual void setObjectEncoding(unsigned encoding) = 0;
    // The runtime's connection, over which streams and shared objects are opened (none in fakes).
    [[nodiscard]] virtual platform::rtmp::Connection* netConnection() = 0;
};

}  // namespace base::net
