#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "platform/events/EventDispatcher.h"
#include "platform/rtmp/NextTurn.h"
#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/rtmp/Slots.h"
#include "platform/runtime/Deadline.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

class Connection;

// A shared object kept by the server and mirrored here: named slots, a version, and "sync"
// events (SyncEvent) as the server's changes arrive. The first sync after connecting reports
// "clear" and then every slot. Changes made here are sent to the server, which answers with
// "success" or, by setting the slot back, "reject". Messages the server sends on the object
// ("send") are logged and ignored. Statuses arrive as "netStatus". A message of more events than
// the connection's `sharedObjectSlice` is applied over several turns of the loop, one sync a
// part; messages that arrive meanwhile follow it.
class RemoteSharedObject final : public events::EventDispatcher {
public:
    RemoteSharedObject(std::string name, std::string remotePath, bool persistent = true, bool secure = false);
    ~RemoteSharedObject() override;

    // Subscribes over `connection` (at once when it is connected, else as soon as it is).
    // False when the connection is missing, its address is not the object's remote path, or
    // another object of the same name is connected over it.
    bool connect(Connection* connection);
    // Unsubscribes and keeps the local copy.
    void close();
    // Unsubscribes and purges the local copy.
    void clear();

    // The slots: an object whose members are the slot names.
    [[nodiscard]] const Value& data() const { return _slots.data(); }
    [[nodiscard]] const Value& get(const std::string& slot) const { return _slots.get(slot); }
    void setProperty(const std::string& slot, Value value);
    // Removes a slot; an undefined value in setProperty does the same.
    void deleteProperty(const std::string& slot);
    // A message to every subscriber's handler of `method`.
    void send(const std::string& method, std::vector<Value> args = {});

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] const std::string& remotePath() const { return _remotePath; }
    [[nodiscard]] bool persistent() const { return _persistent; }
    [[nodiscard]] bool secure() const { return _secure; }
    [[nodiscard]] bool connected() const { return _state == State::Connected; }
    [[nodiscard]] std::uint32_t version() const { return _version; }

    // From the connection.
    void onMessage(const SharedObjectMessage& m);
    void onConnectionReady();
    void onConnectionClosed();
    void onConnectionGone();

private:
    enum class State { Idle, Waiting, Using, Connected };
    void use();
    void release();
    void sendEvents(std::vector<SharedObjectMessage::Event> events);
    // Applies the events of `m` from `at` on, one slice at most, and reports them; false when
    // this object went in a handler.
    bool apply(const SharedObjectMessage& m, std::size_t& at);
    // The next part of the backlog; `timer` tells whether this runs from one.
    void nextSlice(bool timer);
    void dropBacklog();
    // Runs the deadline while the subscription or a change waits for the server; each message
    // from it starts the wait afresh.
    void updateWait();
    void waitExpired();

    std::string _name, _remotePath;
    bool _persistent, _secure;
    State _state = State::Idle;
    Connection* _connection = nullptr;
    Slots _slots;
    // Messages not yet applied whole, the first from `_backlogAt` on.
    std::deque<SharedObjectMessage> _backlog;
    std::size_t _backlogAt = 0;
    // Counts the backlogs dropped, so that a message whose handlers closed the object is not kept.
    std::uint64_t _generation = 0;
    NextTurn _slice;
    std::uint32_t _version = 0;
    std::set<std::string> _pending;
    runtime::Deadline _wait;
};

}  // namespace platform::rtmp
