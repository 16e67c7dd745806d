#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/Server.h"
#include "platform/value/Value.h"

namespace kelsim {

// The simulated screen-sharing service, on the transport's server role and the runtime's loop.
// It listens on one port per entry of its two port lists (the RTMP ports and the RFB ports, as
// GetServerInfo names them); each entry accepts, rejects or stays silent as it is told. Every
// viewer's connect is kept with its parameters. A share published into the service is relayed
// to the viewers that play it, and the viewers get the service's calls.
//
// A viewer is a client whose seventh connect parameter is "Viewer": the entries' answers are
// for viewers. Any other client publishes a share and is always taken.
class ScreenSharing final : public platform::events::Trackable {
public:
    enum class Answer { Accept, Reject, Silent };

    struct Options {
        std::string host = "127.0.0.1";
        std::size_t rtmpPorts = 2;
        std::size_t rfbPorts = 1;
    };
    // A viewer's connect as it arrived.
    struct Connect {
        // The entry it came through: the port of its connect address.
        std::uint16_t port = 0;
        // Application and instance path: "kss/kel/1001/42".
        std::string path;
        std::vector<platform::Value> params;
    };

    static constexpr const char* kApplication = "kss";
    static constexpr std::size_t kRolePlace = 6;

    ScreenSharing();
    ~ScreenSharing();
    ScreenSharing(const ScreenSharing&) = delete;
    ScreenSharing& operator=(const ScreenSharing&) = delete;

    // Listens on free ports; false when a port cannot be had.
    [[nodiscard]] bool listen(const Options& options);
    [[nodiscard]] bool listen() { return listen(Options{}); }
    void stop();

    [[nodiscard]] const std::vector<std::uint16_t>& rtmpPorts() const { return _rtmpPorts; }
    [[nodiscard]] const std::vector<std::uint16_t>& rfbPorts() const { return _rfbPorts; }
    // A port list as the server record writes it: "40001,40002".
    [[nodiscard]] static std::string portList(const std::vector<std::uint16_t>& ports);

    // Every entry accepts until told otherwise.
    void setAnswer(std::uint16_t port, Answer answer) { _answers[port] = answer; }
    [[nodiscard]] const std::vector<Connect>& connects() const { return _connects; }
    void clearConnects() { _connects.clear(); }
    // Viewers connected now.
    [[nodiscard]] std::size_t viewers() const;

    // To every viewer: the applet's cursor and laser ("receiveMouseEvent" with [action, x, y],
    // "receiveLaserMouseEvent" with [x, y], through "onCall"), and the connection's figures
    // ("receiveMyStats", called as a method of the client).
    void sendMouse(std::uint32_t action, std::uint32_t x, std::uint32_t y);
    void sendLaser(std::uint32_t x, std::uint32_t y);
    void sendStats(double written, double read, double ping);
    // Cuts every viewer's connection, as a network fault would.
    void dropViewers();

    [[nodiscard]] platform::rtmp::Server& server() { return _server; }

private:
    platform::rtmp::Server::Decision decide(platform::rtmp::ServerClient& client, const platform::Value& object,
                                            const std::vector<platform::Value>& params);
    [[nodiscard]] std::vector<platform::rtmp::ServerClient*> viewerClients() const;
    void callViewers(const std::string& name, std::vector<platform::Value> args);

    platform::rtmp::Server _server;
    std::vector<std::uint16_t> _rtmpPorts;
    std::vector<std::uint16_t> _rfbPorts;
    std::map<std::uint16_t, Answer> _answers;
    std::vector<Connect> _connects;
    std::vector<platform::events::Weak<platform::rtmp::ServerClient>> _viewers;
};

}  // namespace kelsim
