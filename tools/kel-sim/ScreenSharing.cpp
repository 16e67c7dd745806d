/*
 * Runs an RTMP server on two groups of ports and decides there how connecting viewers are
 * answered. A connection in the viewer role is recorded and treated by the port in its tcUrl,
 * while others are accepted unrecorded. Accepted viewers are held weakly and later receive the
 * mouse, laser and statistics calls. The port numbers are known only after listen(), since the
 * system chooses them.
 */
#include "kel-sim/ScreenSharing.h"

#include <algorithm>

#include "platform/rtmp/Address.h"

namespace kelsim {

using platform::Value;
using platform::rtmp::Server;
using platform::rtmp::ServerClient;

ScreenSharing::ScreenSharing() {
    _server.setOnConnect([this](ServerClient& client, const Value& object, const std::vector<Value>& params) {
        return decide(client, object, params);
    });
}

ScreenSharing::~ScreenSharing() { stop(); }

bool ScreenSharing::listen(const Options& options) {
    auto open = [&](std::size_t count, std::vector<std::uint16_t>& ports) {
        for (std::size_t i = 0; i < count; ++i) {
            // Port 0 asks the system for a free port. The first failure ends the whole call, and
            // ports opened before it stay listed.
            const auto port = _server.listen(0, nullptr, options.host);
            if (!port) return false;
            ports.push_back(*port);
        }
        return true;
    };
    return open(options.rtmpPorts, _rtmpPorts) && open(options.rfbPorts, _rfbPorts);
}

void ScreenSharing::stop() {
    _server.stop();
    _viewers.clear();
}

std::string ScreenSharing::portList(const std::vector<std::uint16_t>& ports) {
    std::string out;
    for (const auto port : ports) out += (out.empty() ? "" : ",") + std::to_string(port);
    return out;
}

Server::Decision ScreenSharing::decide(ServerClient& client, const Value& object, const std::vector<Value>& params) {
    const bool viewer = params.size() > kRolePlace && params[kRolePlace] == Value("Viewer");
    if (!viewer) return Server::Decision::accept();
    const auto address = platform::rtmp::Address::parse(object.getString("tcUrl"));
    // An address that does not parse counts as port 0, which is accepted unless an answer is set
    // for 0.
    const std::uint16_t port = address ? address->port : 0;
    // Recorded before the answer is looked up, so rejected and ignored attempts are kept too.
    _connects.push_back({port, object.getString("app"), params});
    const auto it = _answers.find(port);
    const Answer answer = it == _answers.end() ? Answer::Accept : it->second;
    if (answer == Answer::Silent) return Server::Decision::ignore();
    if (answer == Answer::Reject)
        return Server::Decision::reject(Value::object({{"reason", Value("refused")}}), "Connection rejected.");
    _viewers.emplace_back(&client);
    return Server::Decision::accept();
}

std::vector<ServerClient*> ScreenSharing::viewerClients() const {
    std::vector<ServerClient*> out;
    // Entries may outlast their client or its connection, so both are tested here.
    for (const auto& v : _viewers)
        if (ServerClient* c = v.get(); c && c->connected()) out.push_back(c);
    return out;
}

std::size_t ScreenSharing::viewers() const { return viewerClients().size(); }

void ScreenSharing::callViewers(const std::string& name, std::vector<Value> args) {
    for (ServerClient* c : viewerClients()) c->call(name, nullptr, args);
}

void ScreenSharing::sendMouse(std::uint32_t action, std::uint32_t x, std::uint32_t y) {
    callViewers("onCall", {Value("receiveMouseEvent"), Value::array({Value(action), Value(x), Value(y)})});
}

void ScreenSharing::sendLaser(std::uint32_t x, std::uint32_t y) {
    callViewers("onCall", {Value("receiveLaserMouseEvent"), Value::array({Value(x), Value(y)})});
}

void ScreenSharing::sendStats(double written, double read, double ping) {
    callViewers("receiveMyStats", {Value(written), Value(read), Value(ping)});
}

void ScreenSharing::dropViewers() {
    // The loop runs over a copy, so `_viewers` may change while clients close. Afterwards only
    // entries whose client is gone are removed.
    const auto viewers = _viewers;
    for (const auto& v : viewers)
        if (ServerClient* c = v.get()) c->close();
    std::erase_if(_viewers, [](const auto& v) { return !v; });
}

}  // namespace kelsim
