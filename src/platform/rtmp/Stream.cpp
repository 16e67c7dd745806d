#include "platform/rtmp/Stream.h"

#include "platform/rtmp/Bytes.h"
#include "platform/events/Weak.h"
#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/StatusEvent.h"

namespace platform::rtmp {

Stream::Stream(Connection* connection) : _connection(connection) {
    if (!_connection || _connection->toNoServer()) return;
    _creating = true;
    _connection->createStream(
        [this](std::uint32_t id) {
            if (_closed || !_connection) return;
            _creating = false;
            _id = id;
            _connection->attach(_id, this);
            auto queue = std::move(_queue);
            for (auto& op : queue) op();
        },
        [this](const Value& info) {
            _creating = false;
            _queue.clear();
            log(LogLevel::Warn, "createStream failed: " + info.getString("description"));
            status(StatusEvent::makeInfo("NetStream.Failed", "error", info.getString("description")));
        },
        this);
}

Stream::~Stream() {
    if (_connection && _id) {
        _connection->detach(_id, this);
        if (!_closed) {
            _connection->sendCommand(Command{"deleteStream", 0, Value::null(), {Value(double(_id))}}, 0,
                                     Session::kCommandChunkStream);
        }
    }
}

void Stream::run(std::function<void()> op) {
    if (_closed || !_connection) return;
    if (_creating) return _queue.push_back(std::move(op));
    if (_id) op();
}

void Stream::command(const std::string& name, std::vector<Value> args) {
    _connection->sendCommand(Command{name, 0, Value::null(), std::move(args)}, _id,
                             chunkStreamFor(_id, MessageType::CommandAmf0));
}

void Stream::play(const std::string& name, double start, double len, bool reset) {
    run([this, name, start, len, reset] {
        resetBuffer();
        awaitStatus("NetStream.Play.Failed", "play " + name);
        _connection->session()->sendUserControl(UserControlEvent::SetBufferLength, _id,
                                                static_cast<std::uint32_t>(_bufferTime * 1000));
        command("play", {Value(name), Value(start), Value(len), Value(reset)});
    });
}

void Stream::publish(const std::string& name, const std::string& type) {
    run([this, name, type] {
        awaitStatus("NetStream.Failed", "publish " + name);
        command("publish", {Value(name), Value(type)});
    });
}

void Stream::awaitStatus(const char* failure, const std::string& what) {
    _statusWait.start(_connection->settings().requestTimeoutMs, [this, failure, what] {
        log(LogLevel::Warn, "stream " + std::to_string(_id) + ": no answer to " + what);
        status(StatusEvent::makeInfo(failure, "error", "no answer to " + what));
    });
}

void Stream::pause() {
    run([this] { command("pause", {Value(true), Value(double(_time))}); });
}

void Stream::resume() {
    run([this] { command("pause", {Value(false), Value(double(_time))}); });
}

void Stream::seek(double offset) {
    run([this, offset] {
        resetBuffer();
        command("seek", {Value(offset * 1000)});
    });
}

void Stream::receiveAudio(bool on) {
    run([this, on] { command("receiveAudio", {Value(on)}); });
}

void Stream::receiveVideo(bool on) {
    run([this, on] { command("receiveVideo", {Value(on)}); });
}

void Stream::setBufferTime(double seconds) {
    _bufferTime = seconds < 0 ? 0 : seconds;
    run([this] {
        _connection->session()->sendUserControl(UserControlEvent::SetBufferLength, _id,
                                                static_cast<std::uint32_t>(_bufferTime * 1000));
    });
}

void Stream::close() {
    if (_closed) return;
    if (_connection && _id && _connection->connected()) {
        command("closeStream", {});
        _connection->sendCommand(Command{"deleteStream", 0, Value::null(), {Value(double(_id))}}, 0,
                                 Session::kCommandChunkStream);
    }
    if (_connection && _id) _connection->detach(_id, this);
    // Detached: a closed stream never reaches its connection again, which may go first.
    _id = 0;
    _closed = true;
    _queue.clear();
    _statusWait.stop();
}

void Stream::sendAudio(std::uint32_t timestamp, std::vector<std::uint8_t> body) {
    run([this, timestamp, body = std::move(body)]() mutable {
        _time = timestamp;
        _connection->send(Message{static_cast<std::uint8_t>(MessageType::Audio), _id, timestamp, std::move(body),
                                  chunkStreamFor(_id, MessageType::Audio)});
    });
}

void Stream::sendVideo(std::uint32_t timestamp, std::vector<std::uint8_t> body) {
    run([this, timestamp, body = std::move(body)]() mutable {
        _time = timestamp;
        _connection->send(Message{static_cast<std::uint8_t>(MessageType::Video), _id, timestamp, std::move(body),
                                  chunkStreamFor(_id, MessageType::Video)});
    });
}

void Stream::sendData(const std::vector<Value>& values, std::uint32_t timestamp) {
    run([this, values, timestamp] {
        _connection->send(dataMessage(values, _connection->wireEncoding(), _id, timestamp,
                                      chunkStreamFor(_id, MessageType::DataAmf0)));
    });
}

void Stream::onCommand(Command& c) {
    if (c.name == "onStatus") {
        Value info = c.args.empty() ? c.object : c.args[0];
        if (!info.isObject()) info = StatusEvent::makeInfo("NetStream.Unknown", "status");
        const std::string code = info.getString("code");
        _statusWait.stop();
        if (!status(std::move(info))) return;
        if (code == "NetStream.Play.Stop" || code == "NetStream.Play.UnpublishNotify") bufferEnded("NetStream.Buffer.Flush");
        if (code == "NetStream.Seek.Notify" || code == "NetStream.Play.Reset") resetBuffer();
        return;
    }
    if (_client && _client->hasMethod(c.name)) {
        (void)_client->invoke(c.name, c.args);
        return;
    }
    log(LogLevel::Debug, "stream " + std::to_string(_id) + ": ignored command " + c.name);
}

void Stream::media(const Message& m) {
    _time = m.timestamp;
    const events::Weak<Stream> self(this);
    if (_onMedia) _onMedia(m);
    if (!self || _bufferFull) return;
    if (!_bufferStart) _bufferStart = m.timestamp;
    if (m.timestamp - *_bufferStart >= static_cast<std::uint32_t>(_bufferTime * 1000)) {
        _bufferFull = true;
        status(StatusEvent::makeInfo("NetStream.Buffer.Full", "status", "Buffer full."));
    }
}

void Stream::resetBuffer() {
    _bufferFull = false;
    _bufferStart.reset();
}

void Stream::bufferEnded(const char* code) {
    const bool wasFull = _bufferFull;
    resetBuffer();
    if (wasFull) status(StatusEvent::makeInfo(code, "status", "Buffer emptied."));
}

void Stream::onMessage(const Message& m) {
    switch (m.kind()) {
        case MessageType::Audio:
        case MessageType::Video: return media(m);
        case MessageType::Aggregate: {
            // FLV tags back to back, each followed by its 4-byte previous-tag size; timestamps
            // are shifted so that the first tag has the aggregate's timestamp.
            const auto& p = m.payload;
            std::size_t at = 0;
            std::optional<std::uint32_t> first;
            while (at + 11 <= p.size()) {
                const std::uint8_t type = p[at];
                const std::uint32_t size = bytes::be24(&p[at + 1]);
                const std::uint32_t ts = bytes::be24(&p[at + 4]) | (std::uint32_t(p[at + 7]) << 24);
                if (at + 11 + size > p.size()) break;
                if (!first) first = ts;
                Message part{type, m.streamId, m.timestamp + (ts - *first),
                             std::vector<std::uint8_t>(p.begin() + at + 11, p.begin() + at + 11 + size), m.chunkStream};
                if (type == 8 || type == 9) media(part);
                if (type == 18) onMessage(part);
                at += 11 + size + 4;
            }
            return;
        }
        case MessageType::DataAmf0:
        case MessageType::DataAmf3: {
            auto values = dataValues(m);
            if (!values || values->empty() || !(*values)[0].isString()) return;
            std::string name((*values)[0].asString());
            std::vector<Value> args(values->begin() + 1, values->end());
            // A published frame of data arrives to players as its inner call.
            if (name == "@setDataFrame" && !args.empty() && args[0].isString()) {
                name = args[0].asString();
                args.erase(args.begin());
            }
            if (_client && _client->hasMethod(name)) {
                (void)_client->invoke(name, args);
                return;
            }
            if (name == "onStatus" && !args.empty()) {
                status(args[0]);
                return;
            }
            return log(LogLevel::Debug, "stream " + std::to_string(_id) + ": no handler for " + name);
        }
        default: return;
    }
}

void Stream::onUserControl(UserControlEvent e, std::uint32_t) {
    if (e == UserControlEvent::StreamDry) bufferEnded("NetStream.Buffer.Empty");
    if (e == UserControlEvent::StreamEof) bufferEnded("NetStream.Buffer.Flush");
}

void Stream::onConnectionClosed() {
    _statusWait.stop();
    _id = 0;
    _closed = true;
    _queue.clear();
}

void Stream::onConnectionGone() {
    _connection = nullptr;
    onConnectionClosed();
}

bool Stream::status(Value info) {
    StatusEvent e(std::move(info));
    return fire(e);
}

}  // namespace platform::rtmp
