// The camera pop-over over a session screen in kel-sim: content by right and video surveillance,
// the device control by the cameras reported, the preview started 1,000 ms after the opening,
// publishing, and the device released on closing unless published.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/Streams.h"
#include "platform/display/Sprite.h"
#include "platform/media/Camera.h"
#include "platform/media/TestCamera.h"
#include "platform/media/Microphone.h"
#include "support/Loop.h"
#include "ui/views/Sync/PopAnchor.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/lists/ListBox.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/cameras/CameraPreview.h"
#include "ui/views/Sync/cameras/ViewCamera.h"

namespace {

using kel::test::advance;
using kel::test::runUntil;
using kel::test::session::SessionShell;
using ui::views::Sync::cameras::ViewCamera;
using Streams = core::sync::module::streams::Streams;

// control() adds this id to every request. It uses emplace on a multimap, which never replaces an
// entry, so callers should not pass a "user" of their own.
constexpr std::uint32_t kAlice = 101;

// Cameras by name; each opens as a moving test camera, unless it is named "broken".
class NamedCameras : public core::sync::module::streams::IMediaDevices {
public:
    explicit NamedCameras(std::vector<std::string> cameras) : _cameras(std::move(cameras)) {}
    std::vector<std::string> cameraNames() override { return _cameras; }
    std::vector<std::string> microphoneNames() override { return {}; }
    // A missing name opens "Test camera". The null returned for "broken" plays a device that is
    // listed but cannot be opened.
    std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>& name) override {
        ++opened;
        if (name == std::optional<std::string>("broken")) return nullptr;
        return std::make_unique<platform::media::TestCamera>(name.value_or("Test camera"), 0,
                                                             platform::media::TestCamera::Variant::Moving);
    }
    MicrophoneLookup microphone(const std::optional<std::string>&) override { return {}; }
    // Counts requests, including those for "broken", because it rises before the name is looked
    // at.
    int opened = 0;

private:
    std::vector<std::string> _cameras;
};

// A session with the means to open and close the camera pop-over. The constructor cannot stop a
// test, so on a failed entry it leaves the pointers null and each test checks screen and streams
// first. The pointers own nothing.
struct CameraSession {
    CameraSession() {
        screen = s.enter();
        if (!screen) return;
        anchor = &kel::test::popAnchor(*screen, 160);
        streams = dynamic_cast<Streams*>(s.sync()->streams());
    }
    // Replaces the devices and forgets the chosen camera, so that the next opening chooses from
    // the new names. Streams owns the returned object; don't use the reference after another call.
    NamedCameras& cameras(std::vector<std::string> names) {
        auto devices = std::make_unique<NamedCameras>(std::move(names));
        auto& held = *devices;
        streams->setMediaDevices(std::move(devices));
        streams->setCameraName(std::nullopt);
        return held;
    }
    ViewCamera* open() {
        window = &ui::views::Sync::openDevicePop(*screen, ui::views::Sync::kCameraPop,
                                                 base::ui::views::ViewClass::of<ViewCamera>(), anchor);
        // Long enough for the view to appear, yet well short of the 1,000 ms at which the preview
        // starts, so callers can still see the state before it.
        advance(100);
        return window->contents() ? dynamic_cast<ViewCamera*>(window->contents()->activeView()) : nullptr;
    }
    // Needs an earlier open(), since window is null until then. The wait also carries the clock
    // past the preview's start time.
    void close() {
        window->close();
        advance(1500);
        window = nullptr;
    }
    void control(const std::string& name, std::multimap<std::string, std::string> params) {
        params.emplace("user", std::to_string(kAlice));
        s.control(name, params);
        advance(300);
    }
    std::string text(const std::string& key) const { return s.shell.app->texts().getText(key); }

    // Declared first, so it is built before the pointers below are filled in.
    SessionShell s{{.activity = "1001"}};
    ui::views::ViewCommunication* screen = nullptr;
    platform::display::Sprite* anchor = nullptr;
    Streams* streams = nullptr;
    base::ui::windows::Window* window = nullptr;
};

TEST(ViewCameraTest, DeviceControlByTheCamerasReported) {
    CameraSession a;
    ASSERT_TRUE(a.screen && a.streams);
    struct Case {
        std::vector<std::string> names;
        bool turn, list;
        std::optional<std::string> chosen;
    };
    // A rear and front pair gets the turn button, other sets of two or more get the list, and none
    // or one gets neither. The chosen camera is the first name reported, or nothing when there is
    // none.
    const Case cases[] = {
        {{}, false, false, std::nullopt},
        {{"Test camera"}, false, false, "Test camera"},
        {{"Test camera", "Test camera (muted)"}, false, true, "Test camera"},  // a desktop takes its first
        {{"Rear camera", "Front camera"}, true, false, "Rear camera"},
        {{"A", "B", "C"}, false, true, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        a.cameras(c.names);
        auto* view = a.open();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->turnButton() != nullptr, c.turn);
        EXPECT_EQ(view->devicesList() != nullptr, c.list);
        // The list is labelled as automatic even though the streams model already holds a concrete
        // name.
        if (view->devicesList())
            EXPECT_EQ(view->devicesList()->label(), a.text("views.viewCommunication.cameraPopup.deviceAuto"));
        EXPECT_EQ(a.streams->cameraName(), c.chosen);
        ASSERT_TRUE(view->activationButton());
        // Only 100 ms have passed, so there is no preview yet and nothing to publish.
        EXPECT_FALSE(view->activationButton()->enabled());
        a.close();
    }
}

TEST(ViewCameraTest, PreviewAfterASecondPublishAndReleaseOnClosing) {
    CameraSession a;
    ASSERT_TRUE(a.screen && a.streams);
    auto& devices = a.cameras({"Test camera"});

    // Closed before the tick: nothing acquired.
    ASSERT_TRUE(a.open());
    // With the 100 ms of open() this makes 600 ms, before the tick. close() then waits another
    // 1,500 ms, so a tick that outlived the pop-over would show up in devices.opened.
    advance(500);
    a.close();
    EXPECT_EQ(devices.opened, 0);
    EXPECT_FALSE(a.streams->cameraIsActive());

    auto* view = a.open();
    ASSERT_TRUE(view && view->camera());
    EXPECT_TRUE(view->camera()->spinning());
    // 100 + 1,100 ms takes the clock past the tick at 1,000 ms.
    advance(1100);
    EXPECT_FALSE(view->camera()->spinning());
    EXPECT_TRUE(a.streams->cameraIsActive());
    ASSERT_TRUE(view->camera()->video());
    EXPECT_TRUE(view->activationButton()->enabled());
    // Previewed only: closing releases the device.
    a.close();
    EXPECT_FALSE(a.streams->cameraIsActive());

    // Published: the toggle sends the camera and closes; reopening shows it published.
    view = a.open();
    advance(1100);
    a.s.steps.tap(*view->activationButton());
    EXPECT_TRUE(runUntil([&] { return a.s.media().journalOf("sendWebcamLogin").size() == 1; }));
    // Publishing closes the pop-over by itself, so the test waits as long as close() does instead
    // of calling it.
    advance(1500);
    view = a.open();
    ASSERT_TRUE(view && view->activationButton());
    EXPECT_TRUE(view->activationButton()->selected());
    // Enabled just 100 ms after opening, unlike for an unpublished camera, which has to wait for
    // its preview.
    EXPECT_TRUE(view->activationButton()->enabled());
    EXPECT_EQ(view->activationButton()->label(), a.text("views.viewCommunication.cameraPopup.deactivateBtn"));
    a.close();
    EXPECT_TRUE(a.streams->cameraIsActive());
}

TEST(ViewCameraTest, RightAndSurveillanceAndABrokenDevice) {
    CameraSession a;
    ASSERT_TRUE(a.screen && a.streams);
    a.cameras({"broken"});
    auto* view = a.open();
    ASSERT_TRUE(view);
    advance(1100);
    ASSERT_TRUE(view->camera());
    // The device gave no camera, so the view shows a problem and publishing stays disabled even
    // after the tick.
    EXPECT_TRUE(view->camera()->problemIcon());
    EXPECT_FALSE(view->activationButton()->enabled());

    // After the entry's grace a right that changes closes the pop-over for the screen's message;
    // opened again, it reads the new right.
    a.control("right", {{"right", "camera"}, {"flag", "0"}});
    // The lookup may give no window or one that is no longer open; either counts as closed.
    auto* left = a.screen->popups().get({}, ui::views::Sync::kCameraPop.id);
    EXPECT_FALSE(left && left->opened());
    view = a.open();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->camera());
    EXPECT_FALSE(view->activationButton());
    ASSERT_TRUE(view->stateLabel());
    EXPECT_EQ(view->stateLabel()->text(), a.text("views.viewCommunication.videoRight.noRight"));
    // Swaps the broken device for a working one while the right is off, so the last opening can
    // show video once the right returns.
    a.cameras({"Test camera"});
    a.control("right", {{"right", "camera"}, {"flag", "1"}});
    view = a.open();
    ASSERT_TRUE(view);
    advance(1100);
    ASSERT_TRUE(view->camera());
    EXPECT_TRUE(view->camera()->video());
}

}  // namespace
