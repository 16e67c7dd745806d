/*
 * Keeps the slots of one shared object and tells its subscribers about changes. A change is
 * applied to the slots first, then the version goes up, then the events go out, because each
 * message is stamped with the version current at sending. Changes by the server reach all
 * subscribers, while a client's request is answered to that client and passed on to the others.
 */
#include "platform/rtmp/ServerSharedObject.h"

#include <algorithm>

#include "platform/rtmp/ServerClient.h"

namespace platform::rtmp {

using Event = SharedObjectMessage::Event;
using EventType = SharedObjectMessage::EventType;

void ServerSharedObject::toOne(ServerClient* c, std::vector<Event> events) {
    c->sendSharedObject(SharedObjectMessage{_name, _version, _persistent, std::move(events)});
}

void ServerSharedObject::toAll(const std::vector<Event>& events, ServerClient* except) {
    // Walks a copy of the list, so that a subscriber added or removed during a send does not
    // invalidate the loop.
    for (ServerClient* c : std::vector(_subscribers))
        if (c != except) toOne(c, events);
}

void ServerSharedObject::subscribe(ServerClient* client) {
    // Subscribing twice adds no second entry but sends the full sync again. With slots a and b,
    // one message holds UseSuccess, Clear, Change a, Change b.
    if (std::find(_subscribers.begin(), _subscribers.end(), client) == _subscribers.end())
        _subscribers.push_back(client);
    std::vector<Event> events{{EventType::UseSuccess, {}, {}, {}}, {EventType::Clear, {}, {}, {}}};
    for (const auto& [slot, value] : _slots.data().asObject().properties) events.push_back({EventType::Change, slot, value, {}});
    toOne(client, std::move(events));
}

void ServerSharedObject::unsubscribe(ServerClient* client) { std::erase(_subscribers, client); }

void ServerSharedObject::set(const std::string& slot, Value value) {
    // Equal values are not filtered out: setting the same value again still raises the version and
    // is sent.
    _slots.set(slot, value);
    ++_version;
    toAll({{EventType::Change, slot, std::move(value), {}}});
}

void ServerSharedObject::remove(const std::string& slot) {
    if (!_slots.take(slot)) return;
    ++_version;
    toAll({{EventType::Remove, slot, {}, {}}});
}

void ServerSharedObject::update(const std::vector<Update>& updates) {
    std::vector<Event> events;
    // The whole batch costs one version: setting a, removing an absent b and setting c sends two
    // events and adds 1.
    for (const auto& u : updates) {
        if (u.value) {
            _slots.set(u.slot, *u.value);
            events.push_back({EventType::Change, u.slot, *u.value, {}});
        } else if (_slots.take(u.slot)) {
            events.push_back({EventType::Remove, u.slot, {}, {}});
        }
    }
    if (events.empty()) return;
    ++_version;
    toAll(events);
}

void ServerSharedObject::clear() {
    _slots.clear();
    ++_version;
    toAll({{EventType::Clear, {}, {}, {}}});
}

void ServerSharedObject::send(const std::string& method, std::vector<Value> args) {
    // The method name travels as the first value: "hi" with 1 and 2 becomes ["hi", 1, 2]. The
    // version stays, as no slot changes.
    std::vector<Value> values{Value(method)};
    values.insert(values.end(), args.begin(), args.end());
    toAll({{EventType::SendMessage, {}, {}, std::move(values)}});
}

void ServerSharedObject::requestChange(ServerClient* from, const std::string& slot, Value value, bool accept) {
    if (!accept) {
        // The asker's copy goes back to the server's value.
        if (_slots.has(slot))
            toOne(from, {{EventType::Change, slot, _slots.get(slot), {}}});
        else
            toOne(from, {{EventType::Remove, slot, {}, {}}});
        return;
    }
    _slots.set(slot, value);
    ++_version;
    // The asker gets only the confirmation, without the value, and is left out of the broadcast.
    toOne(from, {{EventType::Success, slot, {}, {}}});
    toAll({{EventType::Change, slot, std::move(value), {}}}, from);
}

void ServerSharedObject::requestRemove(ServerClient* from, const std::string& slot, bool accept) {
    if (!accept) {
        // When the slot is absent here too, both sides agree and nothing is sent.
        if (_slots.has(slot)) toOne(from, {{EventType::Change, slot, _slots.get(slot), {}}});
        return;
    }
    // Unlike remove(), an accepted request for an absent slot still raises the version and is
    // announced.
    _slots.take(slot);
    ++_version;
    toOne(from, {{EventType::Success, slot, {}, {}}});
    toAll({{EventType::Remove, slot, {}, {}}}, from);
}

}  // namespace platform::rtmp
