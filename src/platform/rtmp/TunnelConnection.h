#pragma once

#include <memory>

#include "platform/rtmp/HttpFramer.h"
#include "platform/rtmp/SocketTransport.h"

namespace platform::rtmp {

class Server;

// One HTTP connection to the server's rtmpt listener: it answers /fcs/ident2 with 404, opens
// sessions with /open/1 and carries /send, /idle and /close to the session they name. The
// requests of one connection are answered in order.
class TunnelConnection final : private Transport::Listener, public events::Trackable {
public:
    TunnelConnection(Server& server, asio::ip::tcp::socket socket);
    void open() { _pipe->open(); }

private:
    void onTransportOpen() override {}
    void onTransportData(const std::uint8_t* data, std::size_t size) override;
    void onTransportClosed(const std::string& reason) override;
    void onRequest(const HttpFramer::Message& m);
    void reply(int status, const std::vector<std::uint8_t>& body);
    void end();

    Server& _server;
    std::unique_ptr<SocketTransport> _pipe;
    HttpFramer _framer;
};

}  // namespace platform::rtmp
