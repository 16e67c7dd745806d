#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/Trackable.h"
#include "platform/rtmp/ChunkReader.h"
#include "platform/rtmp/ChunkWriter.h"
#include "platform/rtmp/Handshake.h"
#include "platform/rtmp/Message.h"
#include "platform/rtmp/Settings.h"
#include "platform/rtmp/Transport.h"
#include "platform/runtime/Deadline.h"

namespace platform::rtmp {

// One RTMP connection below the commands: transport, handshake, chunk streams both ways and the
// protocol control and user control messages. It sets chunk sizes, keeps the acknowledgement
// window (sending acknowledgements as bytes come in, with the 32-bit wrap of the sequence
// number), answers pings and hands every other message to its handler.
class Session final : public Transport::Listener, public events::Trackable {
public:
    enum class Role { Client, Server };
    enum class State { Idle, Opening, Handshaking, Ready, Closed };

    class Handler {
    public:
        virtual void onSessionReady() = 0;
        virtual void onSessionMessage(Message& message) = 0;
        // The connection ended for `reason` (peer, network, protocol fault, deadline, or a
        // peer that does not read what is sent); not called after close().
        virtual void onSessionClosed(const std::string& reason) = 0;
        // A user control event other than ping (stream begin, EOF, dry, buffer length, recorded).
        virtual void onUserControl(UserControlEvent, std::uint32_t /*streamId*/, std::uint32_t /*extra*/) {}

    protected:
        ~Handler() = default;
    };

    Session(Role role, std::unique_ptr<Transport> transport, Handler& handler, Settings settings,
            Handshake::Form form = Handshake::Form::Digest);
    ~Session();

    // Opens the transport and runs the handshake, under the opening deadline.
    void open();
    // Closes once what was sent has gone out.
    void close();

    // Chunk streams of the messages this side sends.
    static constexpr std::uint32_t kControlChunkStream = 2;
    static constexpr std::uint32_t kCommandChunkStream = 3;

    void send(const Message& message);
    // Sends Set Chunk Size and cuts later messages accordingly.
    void setChunkSize(std::uint32_t size);
    void sendWindowAckSize(std::uint32_t size);
    void sendPeerBandwidth(std::uint32_t size, std::uint8_t limitType);
    void sendUserControl(UserControlEvent event, std::uint32_t value, std::optional<std::uint32_t> extra = {});
    void sendAbort(std::uint32_t chunkStream);
    // Sends a ping request; the answer is logged as the round trip and handed to `answered`
    // (replacing the function of an unanswered earlier ping).
    void ping(std::function<void(std::int64_t roundTripMs)> answered = {});

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] bool ready() const { return _state == State::Ready; }
    [[nodiscard]] bool secure() const { return _transport && _transport->secure(); }
    [[nodiscard]] bool encrypted() const { return _encryptOut != nullptr; }
    [[nodiscard]] const Settings& settings() const { return _settings; }
    [[nodiscard]] std::uint64_t bytesIn() const { return _bytesIn; }
    [[nodiscard]] std::uint64_t bytesOut() const { return _bytesOut; }
    [[nodiscard]] std::uint32_t peerWindowAckSize() const { return _ackWindow; }
    [[nodiscard]] std::uint32_t peerChunkSize() const { return _reader.chunkSize(); }
    [[nodiscard]] std::uint32_t ownChunkSize() const { return _writer.chunkSize(); }
    [[nodiscard]] std::uint32_t lastAcknowledged() const { return _peerAcked; }
    [[nodiscard]] Handshake::Form handshakeForm() const { return _handshake.form(); }
    // Milliseconds of the last ping answered by the peer, or -1.
    [[nodiscard]] std::int64_t lastPingRoundTrip() const { return _pingRoundTrip; }

    // Transport::Listener
    void onTransportOpen() override;
    void onTransportData(const std::uint8_t* data, std::size_t size) override;
    void onTransportClosed(const std::string& reason) override;

private:
    void ended(const std::string& reason);
    void onChunkData(const std::uint8_t* data, std::size_t size);
    void onMessage(Message&& m);
    void sendRaw(std::vector<std::uint8_t> bytes);
    // What waits for the peer grew past its cap: the connection ends.
    void overflowed();
    void maybeAcknowledge();

    Role _role;
    std::unique_ptr<Transport> _transport;
    Handler& _handler;
    Settings _settings;
    State _state = State::Idle;
    Handshake _handshake;
    ChunkReader _reader;
    ChunkWriter _writer;
    std::unique_ptr<crypto::Rc4> _decryptIn, _encryptOut;
    std::uint64_t _bytesIn = 0, _bytesOut = 0, _ackedAt = 0;
    std::uint32_t _ackWindow = 0;
    std::uint32_t _peerAcked = 0;
    std::int64_t _pingRoundTrip = -1;
    std::function<void(std::int64_t)> _pingAnswered;
    std::vector<std::uint8_t> _scratch;
    // The end of an overflow, until the handler has heard of it (none after close()).
    std::optional<std::string> _overflowReason;
    runtime::Deadline _deadline;
};

}  // namespace platform::rtmp
