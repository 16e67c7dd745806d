/*
 * Sets up a viewer over a real AppSharing model whose connection, streams and shell are fakes, and
 * gives tests short calls to drive it. share() and unshare() dispatch events on the activity
 * dispatcher the model listens to; connect() and play() then report success on the fake transport
 * and the newest fake stream. Cursor and laser positions enter by two routes, the main connection
 * for the desktop client and the sharing transport for the applet. gesture() acts through the
 * touch surface, and results are read from the viewer, the log and toast().
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IShell.h"
#include "base/net/FakeTransport.h"
#include "base/net/RTMPConnection.h"
#include "base/ui/Notification.h"
#include "base/ui/NotificationSkin.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/ui/UiFixture.h"
#include "core/sync/Fakes.h"
#include "core/sync/module/appSharing/Viewer.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/module/appSharing/AppSharing.h"
#include "core/sync/module/appSharing/AppSharingDataEvent.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "platform/runtime/Runtime.h"
#include "support/FakeMediaStream.h"
#include "support/FakeShell.h"
#include "ui/views/Sync/appSharing/AppSharingModule.h"
#include "ui/views/Sync/appSharing/AppSharingModuleEvent.h"
#include "ui/views/ViewBackground.h"

namespace kel::test::appShare {

using core::sync::module::appSharing::AppSharing;
using core::sync::module::appSharing::AppSharingDataEvent;
using ui::views::Sync::appSharing::AppSharingModule;
using ui::views::Sync::appSharing::AppSharingModuleEvent;

// The ids tie shareOf() to the users made in makeUsers(); kMe is the local user, and the others
// are a presenter, an animator and a participant.
constexpr std::uint32_t kMe = 10, kHost = 20, kAna = 21, kBen = 22;

// A share of Hugo Hôte (a presenter), controlled by `controller` (the host by default).
inline AppSharingDataEvent::Fields shareOf(std::uint32_t width = 1024, std::uint32_t height = 768,
                                           std::uint32_t controller = kHost, std::uint32_t mode = 1,
                                           bool applet = false, std::string source = "screen") {
    AppSharingDataEvent::Fields f;
    f.source = std::move(source);
    f.logFile = "rec_1001_42";
    f.instanceID = "42";
    // The host stays kHost whoever controls, so passing another controller describes control
    // handed over within the same share.
    f.hostID = kHost;
    f.controllerID = controller;
    f.rdcMode = mode;
    f.videoWidth = width;
    f.videoHeight = height;
    f.useJavaApplet = applet;
    return f;
}

// The viewer over the session's real application-sharing model, whose screen-sharing transport
// and runtime streams are fakes, in a stage with the application's toast, background and shell.
// The viewer's events and the background's changes are written into `log`.
class AppShareFixture : public UiFixture {
protected:
    // With a host, the stage takes its screen's size and its look.
    explicit AppShareFixture(base::geom::Size size = base::geom::Size(1024, 700),
                             std::optional<platform::host::HostSettings> host = std::nullopt)
        : area(size) {
        // Comes first because the toast below reads the stage's size: a stage 1280 × 800 gives a
        // maxWidth of 1220 and the position (640, 740).
        if (host) {
            platform::host::Host::get().configure(*host);
            stage.setSize(host->screenWidth, host->screenHeight);
        }
        IShell::setCurrent(&shell);
        background = &stage.addChild(std::make_unique<ui::views::ViewBackground>());
        shell.background = background;
        touch = &stage.addChild(std::make_unique<base::ui::TouchSurface>(size));
        // The toast as the application makes it.
        base::ui::Notification::init(stage, {{"skin", base::ui::GraphicClass::of<base::ui::NotificationSkin>()},
                                             {"padding", base::geom::Padding(8)},
                                             {"maxWidth", double(stage.stageWidth() - 60)},
                                             {"position", platform::display::Point{stage.stageWidth() / 2.0,
                                                                                   stage.stageHeight() - 60.0}}});
        makeUsers();
        // transport is null and streams is empty until the model asks these factories for a
        // connection and a stream, so connect() and play() need a share first.
        model = std::make_unique<AppSharing>(appSharing::service(), "kel/1001", false, main, *users, &activity,
                                             appSharing::fakeTransports(transport), appSharing::fakeStreams(streams));
        // Index 1 puts the viewer above the background and below the touch surface, which was
        // added before it.
        viewer = &stage.addChildAt(
            std::make_unique<AppSharingModule>(size, *model, *touch, shell.stageVideoManager(), &shell.texts(), shell.bg()),
            1);
        // Subscribed at construction, so these log lines come before those of listeners a test
        // adds for the same event.
        for (const char* type : {AppSharingModuleEvent::ACTIVATED, AppSharingModuleEvent::DEACTIVATED})
            lifetime += viewer->subscribe(type, [this](platform::events::Event& e) { log.push_back("viewer " + e.type()); });
    }
    ~AppShareFixture() override {
        // Released first so that unloading the viewer writes nothing more into the log.
        lifetime.release();
        if (viewer) {
            viewer->unload();
            (void)stage.removeChild(*viewer);
        }
        // The viewer holds a reference to the model, so the model goes after the viewer has been
        // unloaded and removed.
        model.reset();
        base::ui::Notification::hide(false);
        IShell::setCurrent(nullptr);
        // Runs what is still queued while the fixture's members exist.
        platform::runtime::Runtime::get().poll();
    }

    void makeUsers() {
        using namespace core::sync::module::users;
        Users::Records records;
        auto local = std::make_unique<UserCurrent>();
        local->setId(kMe);
        local->setFirstName("Mia");
        local->setLastName("Moi");
        records.push_back(std::move(local));
        // The local user has to be among the first records, since the constructor is given its id;
        // the others join afterwards through addMany().
        users = std::make_unique<Users>(std::move(records), kMe);
        Users::Records rest;
        const auto add = [&](std::uint32_t id, const char* first, const char* last, std::uint32_t type) {
            auto u = std::make_unique<User>();
            u->setId(id);
            u->setFirstName(first);
            u->setLastName(last);
            u->setType(type);
            rest.push_back(std::move(u));
        };
        add(kHost, "Hugo", "Hôte", EUserType::PRESENTER);
        add(kAna, "Ana", "Lavoie", EUserType::ANIMATOR);
        add(kBen, "Ben", "Roy", EUserType::PARTICIPANT);
        users->addMany(std::move(rest));
    }

    // The model's producer: a share starts or changes, or ends.
    void share(AppSharingDataEvent::Fields fields = shareOf()) {
        // Sending fields again with the same source changes the running share, for example its
        // controller; a different source stands for another share.
        AppSharingDataEvent e(AppSharingDataEvent::ACTIVATE, std::move(fields));
        activity.dispatchEvent(e);
    }
    void unshare() {
        AppSharingDataEvent e(AppSharingDataEvent::DEACTIVATE);
        activity.dispatchEvent(e);
    }
    // The screen-sharing service takes the connection, and the share's stream plays.
    void connect() { transport->status(base::net::RTMPConnection::STATUS_SUCCESS); }
    // back() on an empty vector is undefined, so a stream must have been opened before this call.
    void play() { streams.back()->status("NetStream.Play.Start"); }
    void showing(AppSharingDataEvent::Fields fields = shareOf()) {
        share(std::move(fields));
        connect();
        play();
    }
    void reject() {
        transport->status(base::net::RTMPConnection::STATUS_REJECTED, "Connection rejected.", platform::Value::object());
        // A refused connection is also closed, so both statuses are sent in that order, and
        // advance(0) then runs the work that is already due.
        transport->status(base::net::RTMPConnection::STATUS_CLOSED);
        advance(0);
    }
    // The desktop client's pointer: action, position, and the shape's id, image and hot spot.
    void mouse(std::vector<platform::Value> args) { main.onCall("receiveAppSharingMouseEvent", std::move(args)); }
    void applet(int action, int x, int y) {
        // The position travels as one array argument, while the desktop client's laser in
        // rdcLaser() sends an object with x and y.
        transport->serverCalls("onCall", {"receiveMouseEvent", platform::Value::array({action, x, y})});
    }
    void appletLaser(int x, int y) {
        transport->serverCalls("onCall", {"receiveLaserMouseEvent", platform::Value::array({x, y})});
    }
    void rdcLaser(int x, int y) {
        main.onCall("receiveRDCLaserMouseEvent", {platform::Value::object({{"x", x}, {"y", y}})});
    }

    // A step of a gesture, as the touch surface reports it, from its offset set as given.
    void gesture(std::string_view type, std::string_view phase, double x, double y, double scale = -1,
                 bool fixed = true) {
        // Writes into the surface's own offset rather than a copy, because the viewer puts its
        // corrected pan and scale back there and tests read them from it.
        base::ui::TouchSurfaceOffset& o = touch->offset();
        o.x = x;
        o.y = y;
        // With the default of −1 the scale and scaleFixed keep their earlier values, so a drag
        // after a zoom keeps the zoom. The pan is overwritten in both cases.
        if (scale > 0) {
            o.setScale(scale);
            o.scaleFixed = fixed;
        }
        base::ui::TouchSurfaceEvent e(type, &o, phase);
        touch->dispatchEvent(e);
    }

    // The toast's text, empty when none shows.
    [[nodiscard]] static std::string toast() {
        auto* n = base::ui::Notification::instance();
        return n && n->opened() ? n->labelField().text() : std::string();
    }

    base::geom::Size area;
    FakeShell shell;
    ui::views::ViewBackground* background = nullptr;
    base::ui::TouchSurface* touch = nullptr;
    CallRecorder main;
    std::unique_ptr<core::sync::module::users::Users> users;
    platform::events::EventDispatcher activity;
    // Declared after the users, main connection and dispatcher it refers to, so it would be
    // destroyed before them even without the explicit reset.
    std::unique_ptr<AppSharing> model;
    net::FakeTransport* transport = nullptr;
    std::vector<FakeMediaStream*> streams;
    AppSharingModule* viewer = nullptr;
    platform::events::Lifetime lifetime;
};

}  // namespace kel::test::appShare
