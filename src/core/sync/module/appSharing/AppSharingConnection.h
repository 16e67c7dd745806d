#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "base/net/IRTMPTransport.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPPort.h"
#include "platform/events/Lifetime.h"

namespace core::sync::module::appSharing {

// The second RTMP connection of a live session, to the screen-sharing service. It has two
// sequences of (protocol, port) entries: the RTMP one for shares of the desktop client, the RFB
// one for shares of the applet; one of them is current. Every attempt writes its entry's protocol
// and port into places 5 and 6 of the connect parameters, so that the server learns through
// which entry the client came.
//
// Each sequence remembers the entry that last answered it (success or rejection) on its own:
// once remembered, a series on that sequence tries that entry alone; a series on the other
// sequence is not narrowed by it.
class AppSharingConnection : public base::net::RTMPConnection {
public:
    // Places of the attempt's protocol and port among the connect parameters (from 0).
    static constexpr std::size_t kProtocolPlace = 4;
    static constexpr std::size_t kPortPlace = 5;

    // The RTMP sequence is current. Over the given transport (tests), or the runtime's.
    AppSharingConnection(std::vector<base::net::RTMPPort> sequenceRTMP, std::vector<base::net::RTMPPort> sequenceRFB,
                         std::unique_ptr<base::net::IRTMPTransport> transport = nullptr);
    ~AppSharingConnection() override;

    // True makes the RFB sequence current, false the RTMP one.
    void useRFBSequence(bool useIt = false);
    [[nodiscard]] bool usingRFBSequence() const { return _usingRFB; }
    [[nodiscard]] const std::vector<base::net::RTMPPort>& sequenceRTMP() const { return _sequenceRTMP; }
    [[nodiscard]] std::uint32_t sequenceRTMPLength() const { return static_cast<std::uint32_t>(_sequenceRTMP.size()); }
    [[nodiscard]] const std::vector<base::net::RTMPPort>& sequenceRFB() const { return _sequenceRFB; }
    [[nodiscard]] std::uint32_t sequenceRFBLength() const { return static_cast<std::uint32_t>(_sequenceRFB.size()); }

    // A new series from the first allowed entry of the current sequence: the remembered one,
    // else the first.
    void doConnect(const std::string& address = {}, const std::string& application = {},
                   const std::string& instance = {}) override;
    // Ends the series under way and closes: no attempt follows and whatever the abandoned attempt
    // still reports is ignored, until the next doConnect.
    void stopAttempts();

    // The server's figures of this connection, which it calls as a method of the client: taken,
    // and nothing is done with them.
    void receiveMyStats(double written, double read, double ping);

protected:
    void _tryConnection(bool isFirstTry = false) override;
    void _onConnectionError(const std::string& type, const std::string& text, std::uint64_t attempt) override;

private:
    void onConnectionState(platform::events::Event& event);
    // The remembered entry of a sequence.
    std::int32_t& remembered(bool rfb) { return rfb ? _rememberedRFB : _rememberedRTMP; }

    std::vector<base::net::RTMPPort> _sequenceRTMP;
    std::vector<base::net::RTMPPort> _sequenceRFB;
    bool _usingRFB = false;
    std::int32_t _rememberedRTMP = -1;
    std::int32_t _rememberedRFB = -1;
    base::log::ConsoleChannelORU _channel{"KSSNetConnection"};
    // Last, so that it goes first: the subscriptions of its own logging.
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::module::appSharing
