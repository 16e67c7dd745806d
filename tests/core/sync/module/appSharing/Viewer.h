#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/net/FakeTransport.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingCursor.h"
#include "core/sync/module/appSharing/AppSharingCursorEvent.h"
#include "core/sync/module/appSharing/AppSharingEvent.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "platform/events/Lifetime.h"
#include "support/FakeMediaStream.h"

namespace kel::test::appSharing {

using Lines = std::vector<std::string>;

// The screen-sharing service of the model's tests: the protocol rtmp, the rtmp ports 1935 and
// 443, and the RFB ports 5900 and 5901.
inline core::sync::config::KSSConfig service() {
    core::sync::config::KSSConfig c;
    c.setUrl("kss.example");
    c.setIp("10.0.0.5");
    c.setApplication("kss");
    c.setProtocols({"rtmp"});
    c.setRtmpPorts({"1935", "443"});
    c.setRfbPort({"5900", "5901"});
    return c;
}

// Factories of fakes under the model: each transport made is left in `last`, each runtime
// stream appended to `made`.
inline core::sync::module::appSharing::AppSharing::TransportFactory fakeTransports(kel::test::net::FakeTransport*& last) {
    return [&last] {
        auto fake = std::make_unique<kel::test::net::FakeTransport>();
        last = fake.get();
        return fake;
    };
}
inline core::sync::module::appSharing::AppSharing::MediaStreamFactory fakeStreams(
    std::vector<kel::test::FakeMediaStream*>& made) {
    return [&made] {
        auto fake = std::make_unique<kel::test::FakeMediaStream>();
        made.push_back(fake.get());
        return fake;
    };
}

// The session's users: the local user (Mia Moi, a participant) and the others given.
inline std::unique_ptr<core::sync::module::users::Users> makeUsers(std::uint32_t me,
                                                                   const std::vector<std::uint32_t>& others = {}) {
    using namespace core::sync::module::users;
    Users::Records records;
    auto local = std::make_unique<UserCurrent>();
    local->setId(me);
    local->setFirstName("Mia");
    local->setLastName("Moi");
    records.push_back(std::move(local));
    auto users = std::make_unique<Users>(std::move(records), me);
    Users::Records rest;
    for (const std::uint32_t id : others) {
        auto u = std::make_unique<User>();
        u->setId(id);
        rest.push_back(std::move(u));
    }
    if (!rest.empty()) users->addMany(std::move(rest));
    return users;
}

// What the model fired: its type without the family ("Activating"), cursor events as
// "cursor <type> <action> <cursor id or -> <x,y or ->".
struct Heard {
    Lines lines;
    // Told each event's full type after it was written down.
    std::function<void(const std::string&)> onEvent;
    platform::events::Lifetime lifetime;

    void listen(core::sync::module::appSharing::AppSharing& model) {
        using namespace core::sync::module::appSharing;
        for (const char* type : {AppSharingEvent::ACTIVATING, AppSharingEvent::ACTIVATED, AppSharingEvent::DEACTIVATED,
                                 AppSharingEvent::RDC_ACTIVATED, AppSharingEvent::CONTROL_CHANGED,
                                 AppSharingEvent::RDC_DEACTIVATED, AppSharingEvent::ACTIVATION_ERROR})
            lifetime += model.subscribe(type, [this](platform::events::Event& e) {
                lines.push_back(e.type().substr(std::string("ApplicationSharing.").size()));
                if (onEvent) onEvent(e.type());
            });
        for (const char* type : {AppSharingCursorEvent::ACTIVATED, AppSharingCursorEvent::ACTION,
                                 AppSharingCursorEvent::LASER_ACTIVATED, AppSharingCursorEvent::LASER_MOVE,
                                 AppSharingCursorEvent::LASER_DEACTIVATED})
            lifetime += model.subscribe(type, [this](AppSharingCursorEvent& e) {
                std::string line = "cursor " + e.type().substr(std::string("ApplicationSharingCursor.").size()) + " " +
                                   std::to_string(e.action()) + " " + (e.cursor() ? e.cursor()->id() : "-");
                line += e.position() ? " " + std::to_string(int(e.position()->x)) + "," +
                                           std::to_string(int(e.position()->y))
                                     : " -";
                lines.push_back(line);
                if (onEvent) onEvent(e.type());
            });
    }
    Lines take() { return std::exchange(lines, {}); }
    [[nodiscard]] long count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

}  // namespace kel::test::appSharing
