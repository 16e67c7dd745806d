#include "base/net/SharedObjectManager.h"

#include <exception>

#include "base/events/Events.h"
#include "base/net/RTMPConnection.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/SyncEvent.h"

namespace base::net {

using base::events::Events;
using platform::Value;
using platform::events::Listener;
using platform::rtmp::RemoteSharedObject;
using platform::rtmp::StatusEvent;
using platform::rtmp::SyncEvent;

SharedObjectManager::SharedObjectManager(RTMPConnection* connection, std::optional<std::string> name,
                                         std::string remotePath, bool persistence, bool secure)
    : _connection(connection) {
    if (name) _createSO(*name, remotePath, persistence, secure);
}

SharedObjectManager::~SharedObjectManager() = default;

void SharedObjectManager::_createSO(const std::string& name, const std::string& remotePath, bool persistence,
                                    bool secure) {
    close(true);
    _name = name;
    _remotePath = remotePath;
    _persistent = persistence;
    _secured = secure;
    _so = std::make_unique<RemoteSharedObject>(name, remotePath, persistence, secure);
    Events::addListener(_so.get(), SyncEvent::kType, Listener::bind(this, &SharedObjectManager::_onSync));
    Events::addListener(_so.get(), StatusEvent::kType, Listener::bind(this, &SharedObjectManager::_onStatus));
}

void SharedObjectManager::connectTo(const std::string& name, const std::string& remotePath, bool persistence,
                                    bool secure) {
    _createSO(name, remotePath, persistence, secure);
    connect();
}

void SharedObjectManager::connect() {
    _connected = false;
    if (!_so || !_connection) return;
    try {
        _connected = _so->connect(_connection->netConnection());
    } catch (const std::exception& e) {
        _log.warn("connect", _name, e.what());
    }
    if (!_connected) _log.warn("Connexion impossible de l'objet partagé", _name, "à", _remotePath);
}

void SharedObjectManager::close(bool forRemoval) {
    _partialSync.clear();
    if (!_so) return;
    if (forRemoval) {
        Events::removeAllListeners(_so.get());
        _so->clear();
        _so.reset();
    } else {
        _so->clear();
    }
    _connected = false;
}

// A synchronisation that arrives in parts reaches the subclass whole, at its last part: the slots a
// subclass reads with the first history (the message counter, the shown document) may lie in any
// part, and a first synchronisation is told apart from the ones after it.
void SharedObjectManager::_onSync(SyncEvent& event) {
    if (!event.more() && _partialSync.empty()) return _syncHandler(event);
    const auto& changes = event.changeList();
    _partialSync.insert(_partialSync.end(), changes.begin(), changes.end());
    if (event.more()) return;
    SyncEvent whole(std::move(_partialSync));
    _partialSync.clear();
    _syncHandler(whole);
}

Value SharedObjectManager::get(const std::string& propertyName) const {
    if (!_so) return Value::null();
    const Value& v = _so->get(propertyName);
    return v.isUndefined() ? Value::null() : v;
}

void SharedObjectManager::set(const std::string& propertyName, Value newValue) {
    if (_so) _so->setProperty(propertyName, std::move(newValue));
}

void SharedObjectManager::unload() {
    close(true);
    _connection = nullptr;
    Events::removeAllListeners(this);
}

}  // namespace base::net
