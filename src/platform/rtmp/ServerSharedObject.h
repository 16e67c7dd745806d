#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtmp/SharedObjectMessage.h"
#include "platform/rtmp/Slots.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

class ServerClient;

// A shared object kept by the server role: slots and a version, and its subscribers. A
// subscriber gets a full sync when it subscribes ("clear", then every slot), and every change
// as it happens: the client that asked for a change gets "success", the others the change.
class ServerSharedObject {
public:
    ServerSharedObject(std::string name, bool persistent) : _name(std::move(name)), _persistent(persistent) {}

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] bool persistent() const { return _persistent; }
    [[nodiscard]] std::uint32_t version() const { return _version; }
    [[nodiscard]] const Value& slots() const { return _slots.data(); }
    [[nodiscard]] const Value& get(const std::string& slot) const { return _slots.get(slot); }
    [[nodiscard]] bool has(const std::string& slot) const { return _slots.has(slot); }
    [[nodiscard]] std::size_t size() const { return _slots.size(); }
    [[nodiscard]] const std::vector<ServerClient*>& subscribers() const { return _subscribers; }

    // One slot set, or removed without a value.
    struct Update {
        std::string slot;
        std::optional<Value> value;
    };

    // Changes made by the server itself go to every subscriber.
    void set(const std::string& slot, Value value);
    void remove(const std::string& slot);
    // Several changes in one message, which a subscriber takes as one synchronisation; removals
    // of slots it does not hold are left out.
    void update(const std::vector<Update>& updates);
    void clear();
    // A message to every subscriber.
    void send(const std::string& method, std::vector<Value> args = {});

    // Protocol side, from a client's message. `accept` decides on a change request.
    void subscribe(ServerClient* client);
    void unsubscribe(ServerClient* client);
    void requestChange(ServerClient* from, const std::string& slot, Value value, bool accept);
    void requestRemove(ServerClient* from, const std::string& slot, bool accept);

private:
    void toAll(const std::vector<SharedObjectMessage::Event>& events, ServerClient* except = nullptr);
    void toOne(ServerClient* c, std::vector<SharedObjectMessage::Event> events);

    std::string _name;
    bool _persistent;
    std::uint32_t _version = 0;
    Slots _slots;
    std::vector<ServerClient*> _subscribers;
};

}  // namespace platform::rtmp
