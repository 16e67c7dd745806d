#include "platform/rtmp/RemoteSharedObject.h"

#include "platform/rtmp/Connection.h"
#include "platform/rtmp/Log.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/SyncEvent.h"

namespace platform::rtmp {

using EventType = SharedObjectMessage::EventType;

RemoteSharedObject::RemoteSharedObject(std::string name, std::string remotePath, bool persistent, bool secure)
    : _name(std::move(name)), _remotePath(std::move(remotePath)), _persistent(persistent), _secure(secure) {}

RemoteSharedObject::~RemoteSharedObject() {
    if (_connection) {
        release();
        _connection->detach(_name, this);
    }
}

bool RemoteSharedObject::connect(Connection* connection) {
    if (!connection || connection->toNoServer()) return false;
    if (!_remotePath.empty() && _remotePath != connection->uri()) return false;
    if (_secure && !connection->secure() && connection->connected()) return false;
    if (_connection != connection && !connection->attach(_name, this)) {
        log(LogLevel::Error, "shared object " + _name + ": another object of that name is connected over " +
                                 connection->uri() + "; this one is not");
        return false;
    }
    if (_connection && _connection != connection) {
        release();
        _connection->detach(_name, this);
    }
    _connection = connection;
    _state = State::Waiting;
    if (_connection->connected()) use();
    return true;
}

void RemoteSharedObject::use() {
    _state = State::Using;
    sendEvents({SharedObjectMessage::Event{EventType::Use, {}, {}, {}}});
    updateWait();
}

void RemoteSharedObject::updateWait() {
    const bool waiting = _state == State::Using || (_state == State::Connected && !_pending.empty());
    if (!waiting || !_connection) return _wait.stop();
    _wait.start(_connection->settings().requestTimeoutMs, [this] { waitExpired(); });
}

void RemoteSharedObject::waitExpired() {
    std::string what;
    if (_state == State::Using) {
        // Subscribed again when connect() is called or the connection comes back.
        _state = State::Waiting;
        what = "no answer to the subscription of " + _name;
    } else {
        _pending.clear();
        what = "no answer to the changes of " + _name;
    }
    log(LogLevel::Warn, "shared object " + what);
    StatusEvent e(StatusEvent::makeInfo("NetConnection.Call.Failed", "error", what));
    dispatchEvent(e);
}

void RemoteSharedObject::release() {
    if (_state == State::Using || _state == State::Connected)
        sendEvents({SharedObjectMessage::Event{EventType::Release, {}, {}, {}}});
    _state = State::Idle;
    _pending.clear();
    dropBacklog();
    updateWait();
}

void RemoteSharedObject::dropBacklog() {
    _backlog.clear();
    _backlogAt = 0;
    _slice.cancel();
    ++_generation;
}

void RemoteSharedObject::close() {
    if (!_connection) return;
    release();
    _connection->detach(_name, this);
    _connection = nullptr;
}

void RemoteSharedObject::clear() {
    close();
    _slots.clear();
    _version = 0;
}

void RemoteSharedObject::sendEvents(std::vector<SharedObjectMessage::Event> events) {
    if (!_connection || !_connection->connected()) return;
    SharedObjectMessage m{_name, _version, _persistent, std::move(events)};
    _connection->send(m.toMessage(_connection->wireEncoding(), Session::kCommandChunkStream));
}

void RemoteSharedObject::setProperty(const std::string& slot, Value value) {
    if (value.isUndefined()) return deleteProperty(slot);
    _slots.set(slot, value);
    if (!connected()) return;
    _pending.insert(slot);
    sendEvents({SharedObjectMessage::Event{EventType::RequestChange, slot, std::move(value), {}}});
    updateWait();
}

void RemoteSharedObject::deleteProperty(const std::string& slot) {
    _slots.take(slot);
    if (!connected()) return;
    _pending.insert(slot);
    sendEvents({SharedObjectMessage::Event{EventType::RequestRemove, slot, {}, {}}});
    updateWait();
}

void RemoteSharedObject::send(const std::string& method, std::vector<Value> args) {
    std::vector<Value> values{Value(method)};
    values.insert(values.end(), args.begin(), args.end());
    sendEvents({SharedObjectMessage::Event{EventType::SendMessage, {}, {}, std::move(values)}});
}

void RemoteSharedObject::onMessage(const SharedObjectMessage& m) {
    if (_state != State::Using && _state != State::Connected) return;
    if (!_backlog.empty()) {
        _backlog.push_back(m);
        return;
    }
    std::size_t at = 0;
    const std::uint64_t generation = _generation;
    if (!apply(m, at) || at == m.events.size() || generation != _generation) return;
    _backlog.push_back(m);
    _backlogAt = at;
    _slice.schedule(*this, false, [this](bool timer) { nextSlice(timer); });
}

void RemoteSharedObject::nextSlice(bool timer) {
    if (_backlog.empty()) return;
    if (_state != State::Using && _state != State::Connected) return dropBacklog();
    const std::uint64_t generation = _generation;
    if (!apply(_backlog.front(), _backlogAt) || generation != _generation) return;
    if (_backlogAt == _backlog.front().events.size()) {
        _backlog.pop_front();
        _backlogAt = 0;
    }
    if (!_backlog.empty()) _slice.schedule(*this, timer, [this](bool t) { nextSlice(t); });
}

bool RemoteSharedObject::apply(const SharedObjectMessage& m, std::size_t& at) {
    const std::size_t slice = _connection ? std::max<std::size_t>(_connection->settings().sharedObjectSlice, 1)
                                          : m.events.size();
    const std::size_t end = m.events.size() - at > slice ? at + slice : m.events.size();
    std::vector<SyncEvent::Change> changes;
    std::vector<Value> statuses;
    for (; at < end; ++at) {
        const auto& e = m.events[at];
        switch (e.type) {
            case EventType::UseSuccess: _state = State::Connected; break;
            case EventType::Clear:
                _slots.clear();
                _pending.clear();
                changes.push_back({"clear", {}, {}});
                break;
            case EventType::Change: {
                Value old = _slots.set(e.name, e.value);
                const bool mine = _pending.erase(e.name) > 0;
                changes.push_back({mine ? "reject" : "change", e.name, std::move(old)});
                break;
            }
            case EventType::Remove: {
                Value old = _slots.take(e.name).value_or(Value());
                const bool mine = _pending.erase(e.name) > 0;
                changes.push_back({mine ? "reject" : "delete", e.name, std::move(old)});
                break;
            }
            case EventType::Success:
                _pending.erase(e.name);
                changes.push_back({"success", e.name, _slots.get(e.name)});
                break;
            case EventType::Status:
                statuses.push_back(StatusEvent::makeInfo(e.name, e.value.isString() ? std::string(e.value.asString()) : "error"));
                break;
            case EventType::SendMessage:
                log(LogLevel::Info, "shared object " + _name + ": ignored a message from the server" +
                                        (e.values.empty() ? std::string() : " (" + e.values[0].toString() + ")"));
                break;
            default:
                log(LogLevel::Debug, "shared object " + _name + ": ignored event " + std::to_string(int(e.type)));
                break;
        }
    }
    if (at == m.events.size()) _version = m.version;
    updateWait();
    if (!changes.empty()) {
        SyncEvent ev(std::move(changes));
        ev.setMore(at < m.events.size());
        if (!fire(ev)) return false;
    }
    for (auto& info : statuses) {
        StatusEvent ev(std::move(info));
        if (!fire(ev)) return false;
    }
    return true;
}

void RemoteSharedObject::onConnectionReady() {
    if (_state == State::Waiting) use();
}

void RemoteSharedObject::onConnectionClosed() {
    // A subscription does not outlive its connection: the owner connects again.
    if (_state != State::Waiting) _state = State::Idle;
    _pending.clear();
    dropBacklog();
    updateWait();
}

void RemoteSharedObject::onConnectionGone() {
    _connection = nullptr;
    _state = State::Idle;
    dropBacklog();
    updateWait();
}

}  // namespace platform::rtmp
