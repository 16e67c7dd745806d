/*
 * Carries messages over a transport. Incoming bytes pass the handshake, then decryption if one was
 * agreed, then the chunk reader; protocol control is dealt with here and the rest goes to the
 * handler. Outgoing messages pass the chunk writer, encryption and a cap on the send queue, and
 * are dropped unless the state is Ready. The state runs from Idle through Opening and Handshaking
 * to Ready, and ends in Closed. close() does not notify the handler, ended() does so at once, and
 * an overflow does so later from the loop.
 */
#include "platform/rtmp/Session.h"

#include <utility>

#include "platform/rtmp/Bytes.h"
#include "platform/rtmp/Log.h"
#include "platform/events/Weak.h"

namespace platform::rtmp {

namespace {
ChunkReader::Limits limitsOf(const Settings& s) {
    ChunkReader::Limits l;
    l.maxMessageSize = s.maxMessageSize;
    // Leaves room for four full-size messages in progress, unless the reader's default is larger:
    // a 3 MiB message limit gives at least 12 MiB.
    l.maxBufferedBytes = std::max<std::size_t>(l.maxBufferedBytes, std::size_t(s.maxMessageSize) * 4);
    return l;
}

Message control(MessageType type, std::vector<std::uint8_t> payload) {
    Message m;
    m.type = static_cast<std::uint8_t>(type);
    m.chunkStream = Session::kControlChunkStream;
    m.payload = std::move(payload);
    return m;
}

// Most significant byte first: 4096 becomes 00 00 10 00.
std::vector<std::uint8_t> be32Payload(std::uint32_t v) {
    std::vector<std::uint8_t> p;
    bytes::putBe32(p, v);
    return p;
}
}  // namespace

// limitsOf reads the member, not the moved-from parameter, so _settings must stay declared before
// _reader.
Session::Session(Role role, std::unique_ptr<Transport> transport, Handler& handler, Settings settings,
                 Handshake::Form form)
    : _role(role),
      _transport(std::move(transport)),
      _handler(handler),
      _settings(std::move(settings)),
      _handshake(role == Role::Client ? Handshake::Role::Client : Handshake::Role::Server, form),
      _reader(limitsOf(_settings)) {
    _transport->setListener(this);
    _transport->setSendTimeout(_settings.sendTimeoutMs);
}

Session::~Session() {
    if (!_transport) return;
    // Detached first, so that closing the transport cannot call back into a session being
    // destroyed.
    _transport->setListener(nullptr);
    // A closed transport may still be sending its last bytes: it finishes on its own.
    if (_state != State::Closed) _transport->close();
}

void Session::open() {
    if (_state != State::Idle) return;
    _state = State::Opening;
    // One deadline covers opening and handshake together; the state at expiry picks the reason.
    _deadline.start(_settings.openTimeoutMs, [this] {
        if (_state == State::Opening || _state == State::Handshaking)
            ended(_state == State::Opening ? "connection timed out" : "handshake timed out");
    });
    _transport->open();
}

void Session::close() {
    // Cleared before the state check, because an overflow has already set Closed: its posted
    // notice then finds no reason and stays silent. Queued bytes are still written, so a last
    // answer can reach the peer.
    _overflowReason.reset();
    if (_state == State::Closed) return;
    _state = State::Closed;
    _deadline.stop();
    _transport->closeAfterWrites();
}

// Closed is set before the transport is closed, so a close report coming back from it returns at
// the check above. The handler is called last, as it may destroy the session.
void Session::ended(const std::string& reason) {
    if (_state == State::Closed) return;
    _state = State::Closed;
    _deadline.stop();
    _transport->close();
    _handler.onSessionClosed(reason);
}

void Session::onTransportOpen() {
    if (_state != State::Opening) return;
    _state = State::Handshaking;
    // The client speaks first; a server waits for the peer's bytes.
    if (_role == Role::Client) {
        std::vector<std::uint8_t> c0c1 = _handshake.start();
        if (_handshake.failed()) return ended("handshake failed: " + _handshake.error());
        sendRaw(std::move(c0c1));
    }
}

void Session::onTransportClosed(const std::string& reason) { ended(reason); }

void Session::onTransportData(const std::uint8_t* data, std::size_t size) {
    if (_state == State::Closed) return;
    // Handshake bytes count too, as the acknowledgements report everything received.
    _bytesIn += size;
    std::size_t used = 0;
    if (_state == State::Handshaking) {
        std::vector<std::uint8_t> answer;
        // A read may hold more than the handshake: if 1536 of 1600 bytes are used, the other 64 go
        // on below as chunk data.
        used = _handshake.feed(data, size, answer);
        if (!answer.empty()) sendRaw(std::move(answer));
        if (_handshake.failed()) return ended("handshake failed: " + _handshake.error());
        if (!_handshake.done()) return;
        _decryptIn = _handshake.takeDecryptor();
        _encryptOut = _handshake.takeEncryptor();
        _state = State::Ready;
        _deadline.stop();
        // The handler may close or destroy the session in this call, so both are checked before
        // going on.
        events::Weak<Session> self(this);
        _handler.onSessionReady();
        if (!self || _state != State::Ready) return;
    }
    if (_state != State::Ready || used >= size) return;
    if (!_decryptIn) return onChunkData(data + used, size - used);
    // Decryption works in place and the input is const, hence the copy.
    _scratch.assign(data + used, data + size);
    _decryptIn->process(_scratch.data(), _scratch.size());
    onChunkData(_scratch.data(), _scratch.size());
}

void Session::onChunkData(const std::uint8_t* data, std::size_t size) {
    events::Weak<Session> self(this);
    // One read can complete several messages; once one of them has closed or destroyed the
    // session, the rest are skipped.
    const ChunkReader::Error err = _reader.feed(data, size, [this, &self](Message&& m) {
        if (!self || _state != State::Ready) return;
        onMessage(std::move(m));
    });
    if (!self || _state != State::Ready) return;
    if (err != ChunkReader::Error::None) return ended(std::string("protocol error: ") + ChunkReader::describe(err));
    maybeAcknowledge();
}

void Session::maybeAcknowledge() {
    // A window of 0 means the peer has set none. With a window of 1000, nothing is sent at 900
    // bytes; at 1600 an acknowledgement goes out, and the next is due from 2600.
    if (_ackWindow == 0 || _bytesIn - _ackedAt < _ackWindow) return;
    _ackedAt = _bytesIn;
    // The sequence number is the byte count modulo 2^32.
    send(control(MessageType::Acknowledgement, be32Payload(static_cast<std::uint32_t>(_bytesIn))));
}

void Session::onMessage(Message&& m) {
    // These types are protocol control on stream 0 only; on another stream they go to the handler
    // like other messages.
    if (m.streamId == 0) {
        switch (m.kind()) {
            case MessageType::SetChunkSize:
            case MessageType::Abort: return;  // applied by the reader
            case MessageType::Acknowledgement:
                if (m.payload.size() >= 4) _peerAcked = bytes::be32(m.payload.data());
                return;
            case MessageType::WindowAckSize:
                if (m.payload.size() < 4) return ended("protocol error: malformed window acknowledgement size");
                _ackWindow = bytes::be32(m.payload.data());
                return;
            case MessageType::SetPeerBandwidth:
                // Four bytes of size and one of limit type, which is not read.
                if (m.payload.size() < 5) return ended("protocol error: malformed peer bandwidth");
                // Answered with the window this side wants to be acknowledged at.
                if (_role == Role::Client) sendWindowAckSize(bytes::be32(m.payload.data()));
                return;
            default: break;
        }
    }
    if (m.kind() == MessageType::UserControl) {
        if (m.payload.size() < 6) return ended("protocol error: malformed user control message");
        const auto event = static_cast<UserControlEvent>(bytes::be16(m.payload.data()));
        const std::uint32_t value = bytes::be32(m.payload.data() + 2);
        // Two bytes of event and four of value are required; a second value is there from 10 bytes
        // on, and is otherwise passed as 0.
        const std::uint32_t extra = m.payload.size() >= 10 ? bytes::be32(m.payload.data() + 6) : 0;
        if (event == UserControlEvent::PingRequest) return sendUserControl(UserControlEvent::PingResponse, value);
        if (event == UserControlEvent::PingResponse) {
            const auto now = static_cast<std::uint32_t>(runtime::Runtime::get().now());
            // Unsigned subtraction survives the clock wrapping at 2^32: sent at 4294967290 and
            // answered at 10 gives 16 ms.
            _pingRoundTrip = static_cast<std::uint32_t>(now - value);
            log(LogLevel::Debug, "ping round trip " + std::to_string(_pingRoundTrip) + " ms");
            // Emptied before the call, so that the callback can start another ping and is not
            // called twice.
            if (auto answered = std::exchange(_pingAnswered, nullptr)) answered(_pingRoundTrip);
            return;
        }
        return _handler.onUserControl(event, value, extra);
    }
    _handler.onSessionMessage(m);
}

void Session::sendRaw(std::vector<std::uint8_t> bytes) {
    // Filling the cap exactly is allowed: with a cap of 1000 and 900 queued, 100 bytes pass and
    // 101 end the session.
    if (_transport->queuedBytes() + bytes.size() > _settings.maxQueuedBytes) return overflowed();
    _bytesOut += bytes.size();
    _transport->send(std::move(bytes));
}

void Session::overflowed() {
    // The queue goes at once; the handler hears of the end from the loop, as a send is often
    // made from inside its own calls (or a relay to many peers).
    _state = State::Closed;
    _deadline.stop();
    _transport->close();
    _overflowReason = "send queue over its cap of " + std::to_string(_settings.maxQueuedBytes) +
                      " bytes: the peer does not read";
    runtime::Runtime::get().post(*this, [this] {
        // A close() made before this ran has cleared the reason, and the handler is then not
        // called. The reason is moved to a local because the handler may destroy the session.
        if (!_overflowReason) return;
        const std::string reason = std::move(*_overflowReason);
        _overflowReason.reset();
        _handler.onSessionClosed(reason);
    });
}

void Session::send(const Message& message) {
    if (_state != State::Ready) return;
    std::vector<std::uint8_t> out;
    // Writer and cipher both keep state from message to message, so the bytes must leave in the
    // order they were produced.
    _writer.write(message, out);
    if (_encryptOut) _encryptOut->process(out.data(), out.size());
    sendRaw(std::move(out));
}

void Session::setChunkSize(std::uint32_t size) {
    // The protocol keeps the top bit zero, so the range is 1 to 0x7FFFFFFF; other sizes are
    // ignored.
    if (size == 0 || size > 0x7FFFFFFF) return;
    // The announcement itself still goes out at the old size; switching the writer first would cut
    // it in chunks the peer does not expect yet.
    send(control(MessageType::SetChunkSize, be32Payload(size)));
    _writer.setChunkSize(size);
}

void Session::sendWindowAckSize(std::uint32_t size) { send(control(MessageType::WindowAckSize, be32Payload(size))); }

void Session::sendPeerBandwidth(std::uint32_t size, std::uint8_t limitType) {
    auto p = be32Payload(size);
    p.push_back(limitType);
    send(control(MessageType::SetPeerBandwidth, std::move(p)));
}

void Session::sendAbort(std::uint32_t chunkStream) {
    send(control(MessageType::Abort, be32Payload(chunkStream)));
    // Reset after the abort has been written, so that the writer does not build on a message the
    // peer has discarded.
    _writer.reset(chunkStream);
}

// The second value is for events that need two, such as a buffer length with its stream.
void Session::sendUserControl(UserControlEvent event, std::uint32_t value, std::optional<std::uint32_t> extra) {
    std::vector<std::uint8_t> p;
    bytes::putBe16(p, static_cast<std::uint16_t>(event));
    bytes::putBe32(p, value);
    if (extra) bytes::putBe32(p, *extra);
    send(control(MessageType::UserControl, std::move(p)));
}

void Session::ping(std::function<void(std::int64_t)> answered) {
    // One callback is kept: a second ping before the answer replaces the first one's. The sending
    // time travels in the ping and comes back in the response, so it is not stored here.
    _pingAnswered = std::move(answered);
    sendUserControl(UserControlEvent::PingRequest, static_cast<std::uint32_t>(runtime::Runtime::get().now()));
}

}  // namespace platform::rtmp
