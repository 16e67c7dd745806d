#pragma once

#include <cstddef>
#include <memory>

#include "base/net/NetCallHandler.h"
#include "platform/rtmp/Responder.h"

namespace base::net {

// What answers a call: nothing, a responder of the runtime, or a NetCallHandler, which times the
// call and sends it itself.
class NetResponder {
public:
    NetResponder() = default;
    NetResponder(std::nullptr_t) {}
    NetResponder(std::shared_ptr<platform::rtmp::Responder> responder) : _responder(std::move(responder)) {}
    NetResponder(std::shared_ptr<NetCallHandler> handler) : _handler(std::move(handler)) {}

    [[nodiscard]] const std::shared_ptr<NetCallHandler>& handler() const { return _handler; }
    // The responder the runtime is given: the handler's, or the plain one (null for none).
    [[nodiscard]] std::shared_ptr<platform::rtmp::Responder> runtimeResponder() const {
        return _handler ? _handler->responder() : _responder;
    }
    [[nodiscard]] explicit operator bool() const { return _handler || _responder; }

private:
    std::shared_ptr<platform::rtmp::Responder> _responder;
    std::shared_ptr<NetCallHandler> _handler;
};

}  // namespace base::net
