#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "platform/events/EventDispatcher.h"
#include "platform/rtmp/RemoteSharedObject.h"
#include "platform/rtmp/SyncEvent.h"
#include "platform/value/Value.h"

namespace platform::rtmp {
class StatusEvent;
class SyncEvent;
}  // namespace platform::rtmp

namespace base::net {

class RTMPConnection;

// One remote shared object of the media server, reached over an RTMPConnection: made by name at
// a remote path (the connection's uri()), connected and closed, its slots read and written.
// Subclasses decode the object's synchronisations into data events dispatched from the manager:
// they override _syncHandler and _netStatusHandler, which follow every object the manager makes,
// the one the constructor makes included.
class SharedObjectManager : public platform::events::EventDispatcher {
public:
    // With a name, the object is made at once (not connected).
    explicit SharedObjectManager(RTMPConnection* connection, std::optional<std::string> name = std::nullopt,
                                 std::string remotePath = {}, bool persistence = true, bool secure = false);
    ~SharedObjectManager() override;

    // Replaces the object by the one named, and connects it.
    void connectTo(const std::string& name, const std::string& remotePath, bool persistence = true,
                   bool secure = false);
    // Connects the object over the manager's connection; connected() tells whether it could.
    // Asked while the connection is still connecting, the object synchronises once it is up.
    void connect();
    // forRemoval: the object is unsubscribed, cleared and dropped. Otherwise it is only cleared
    // (disconnected, its local copy purged) and connect() can take it up again.
    virtual void close(bool forRemoval = false);
    // The slot's value; null without an object or such a slot.
    [[nodiscard]] platform::Value get(const std::string& propertyName) const;
    // Writes the slot; the runtime sends it to the server. Nothing without an object.
    void set(const std::string& propertyName, platform::Value newValue);
    virtual void unload();

    [[nodiscard]] platform::rtmp::RemoteSharedObject* so() const { return _so.get(); }
    [[nodiscard]] RTMPConnection* connection() const { return _connection; }
    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] const std::string& remotePath() const { return _remotePath; }
    [[nodiscard]] bool persistent() const { return _persistent; }
    [[nodiscard]] bool secured() const { return _secured; }
    [[nodiscard]] bool connected() const { return _connected; }

protected:
    // Drops the previous object and makes the new one; subclasses may extend it.
    virtual void _createSO(const std::string& name, const std::string& remotePath, bool persistence = true,
                           bool secure = false);
    // The object's synchronisations (its change list) and statuses.
    virtual void _syncHandler(platform::rtmp::SyncEvent& /*event*/) {}
    virtual void _netStatusHandler(platform::rtmp::StatusEvent& /*event*/) {}

    std::unique_ptr<platform::rtmp::RemoteSharedObject> _so;
    RTMPConnection* _connection;
    std::string _name;
    std::string _remotePath;
    bool _persistent = false;
    bool _secured = false;
    bool _connected = false;

    base::log::ConsoleChannelORU _log{"SharedObjectManager"};

private:
    // The parts received so far of a synchronisation that arrives in several.
    std::vector<platform::rtmp::SyncEvent::Change> _partialSync;

    void _onSync(platform::rtmp::SyncEvent& event);
    void _onStatus(platform::rtmp::StatusEvent& event) { _netStatusHandler(event); }
};

}  // namespace base::net
