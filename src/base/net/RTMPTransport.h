#pragma once

#include "base/net/IRTMPTransport.h"
#include "platform/events/Lifetime.h"
#include "platform/rtmp/Connection.h"

namespace base::net {

// IRTMPTransport over the runtime's RTMP client connection.
class RTMPTransport final : public IRTMPTransport {
public:
    explicit RTMPTransport(platform::rtmp::Settings settings = {});

    void setHandlers(Handlers handlers) override { _handlers = std::move(handlers); }
    void setClient(platform::rtmp::CallTarget* target) override { _connection.setClient(target); }
    void connect(const std::string& uri, std::vector<platform::Value> params) override {
        _connection.connect(uri, std::move(params));
    }
    void close() override { _connection.close(); }
    void call(const std::string& name, std::shared_ptr<platform::rtmp::Responder> responder,
              std::vector<platform::Value> args) override {
        _connection.call(name, std::move(responder), std::move(args));
    }

    [[nodiscard]] std::uint64_t attempt() const override { return _connection.attempt(); }
    [[nodiscard]] bool connected() const override { return _connection.connected(); }
    [[nodiscard]] std::string uri() const override { return _connection.uri(); }
    [[nodiscard]] unsigned objectEncoding() const override { return _connection.objectEncoding(); }
    void setObjectEncoding(unsigned encoding) override { _connection.setObjectEncoding(encoding); }
    [[nodiscard]] platform::rtmp::Connection* netConnection() override { return &_connection; }

private:
    Handlers _handlers;
    platform::rtmp::Connection _connection;
    platform::events::Lifetime _lifetime;
};

}  // namespace base::net
