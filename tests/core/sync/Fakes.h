#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/net/FakeTransport.h"
#include "base/net/RTMPConnection.h"
#include "platform/rtmp/RemoteSharedObject.h"
#include "platform/rtmp/SyncEvent.h"
#include "platform/value/Value.h"

namespace kel::test {

// A main connection that writes down the calls it is asked to send instead of sending them; up or
// down as the test says. Its shared objects never reach a server: their slots are the test's.
class CallRecorder : public base::net::RTMPConnection {
public:
    struct Call {
        std::string name;
        std::vector<platform::Value> args;
    };

    CallRecorder() : RTMPConnection(std::make_unique<net::FakeTransport>()) {}

    void call(const std::string& name, base::net::NetResponder, std::vector<platform::Value> params) override {
        calls.push_back({name, std::move(params)});
    }
    [[nodiscard]] bool connected() const override { return up; }

    // The calls of that name, in order.
    [[nodiscard]] std::vector<Call> named(const std::string& name) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

    bool up = true;
    std::vector<Call> calls;
};

// One entry of a scripted synchronisation: the server sets a slot ("change"), removes it
// ("delete"), empties the object ("clear"), or answers this client's own write ("success").
struct SlotChange {
    std::string code;
    std::string name;
    platform::Value value;
};
inline SlotChange change(std::string name, platform::Value value) { return {"change", std::move(name), std::move(value)}; }
inline SlotChange removal(std::string name) { return {"delete", std::move(name), {}}; }
inline SlotChange cleared() { return {"clear", {}, {}}; }
inline SlotChange success(std::string name) { return {"success", std::move(name), {}}; }

// Plays the server's side of a shared object that is not connected: the changes are applied to
// its local copy in order and then reported as one synchronisation, with their codes.
inline void sync(platform::rtmp::RemoteSharedObject& object, const std::vector<SlotChange>& changes) {
    std::vector<platform::rtmp::SyncEvent::Change> list;
    for (const auto& c : changes) {
        platform::Value old = c.name.empty() ? platform::Value() : object.get(c.name);
        if (c.code == "change") object.setProperty(c.name, c.value);
        else if (c.code == "delete") object.deleteProperty(c.name);
        else if (c.code == "clear") object.clear();
        list.push_back({c.code, c.name, std::move(old)});
    }
    platform::rtmp::SyncEvent event(std::move(list));
    object.dispatchEvent(event);
}

}  // namespace kel::test
