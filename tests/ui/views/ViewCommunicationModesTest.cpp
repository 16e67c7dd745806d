// The session screen's rights messages, camera modes, content layers and notices: alice in
// activity 1008 against kel-sim on loopback, on the virtual clock.
#include <gtest/gtest.h>

#include "base/ui/Notification.h"
#include "base/ui/NotificationPicture.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/TouchSurfaceEvent.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/display/TextField.h"
#include "platform/media/Microphone.h"
#include "platform/media/TestCamera.h"
#include "platform/runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/cameras/ViewVideoMeetingActivation.h"
#include "ui/views/Sync/cameras/ViewVideoSurveillanceActivation.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/Sync/surveys/ViewSurveyVote.h"

namespace {

using kel::test::advance;
using kel::test::runUntil;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using ui::views::ViewCommunication;
using Layer = ViewCommunication::Layer;
using Streams = core::sync::module::streams::Streams;
using Params = std::multimap<std::string, std::string>;

// Ids under which the screen's window manager holds the two mode windows; a look-up through
// Modes::window() gives null while no such window is open.
constexpr const char* kMeeting = "videoMeeting";
constexpr const char* kSurveillance = "videoSurveillance";

// One camera that opens as a still test picture; no microphone.
class OneCamera : public core::sync::module::streams::IMediaDevices {
public:
    std::vector<std::string> cameraNames() override { return {"Test camera"}; }
    std::vector<std::string> microphoneNames() override { return {}; }
    // The requested name is ignored: each call builds a new test camera and hands its ownership to
    // the caller.
    std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>&) override {
        return std::make_unique<platform::media::TestCamera>("Test camera", 0, platform::media::TestCamera::Variant::Muted);
    }
    MicrophoneLookup microphone(const std::optional<std::string>&) override { return {}; }
};

// Alice in 1008 with her type there and the room type; carol (103) is given a name with mark-up.
struct Modes {
    // Builds a whole session: the seed is edited through the set-up, the screen entered, the
    // devices replaced and the toast cleared. When entering fails the constructor returns early
    // and both pointers stay null, so a test asserts screen before it uses anything else.
    explicit Modes(unsigned userType = 3, unsigned roomType = 1, Look look = kel::test::session::kTablet)
        : s({.look = look, .edit = [=](kel::test::ShellHarness::Setup& setup) {
                 // Captures by value, so the seed edit carries its own userType and roomType and
                 // does not depend on the constructor's arguments still being alive.
                 setup.editSeed = [=](kelsim::Seed& seed) {
                     for (auto& a : seed.accounts)
                         if (a.id == "103") a.firstName = "Carol <i>&amp;";
                     // The room type belongs to the activity, the user type to the participant
                     // entry of account 101 in it; other activities and other participants keep
                     // their seed values.
                     for (auto& a : seed.activities) {
                         if (a.id != "1008") continue;
                         a.roomType = roomType;
                         for (auto& p : a.participants)
                             if (p.accountId == "101") p.type = userType;
                     }
                 };
             }}) {
        screen = s.enter();
        if (!screen) return;
        // The streams are reached through the session, so the devices can only be replaced after
        // entry. It has to happen before cameraOn(), so that the camera opened there is the one
        // from OneCamera.
        streams = dynamic_cast<Streams*>(s.sync()->streams());
        if (streams) streams->setMediaDevices(std::make_unique<OneCamera>());
        // The answers to the entry's rights requests.
        advance(1000);
        // A toast left over from the entry would otherwise be read by notice() as the result of a
        // test's first action.
        base::ui::Notification::hide(false);
    }
    // The screen keeps two managers: mode and vote windows are found here, the messages about
    // rights in popups(). A look-up in the wrong one finds nothing, which would let an expectation
    // of absence pass for no reason.
    [[nodiscard]] base::ui::windows::Window* window(const std::string& id) const {
        return screen->windows().get({}, id);
    }
    [[nodiscard]] base::ui::windows::Window* popup(const std::string& id) const { return screen->popups().get({}, id); }
    [[nodiscard]] core::sync::module::users::UserCurrent& me() const { return *s.sync()->myUser(); }
    // Null when the layer has no child of that name or the child is of another type, so tests that
    // need the strip assert it first.
    [[nodiscard]] ui::views::Sync::cameras::CamerasModule* cameras() const {
        return dynamic_cast<ui::views::Sync::cameras::CamerasModule*>(
            screen->layer(Layer::Cameras)->getChildByName("cameras"));
    }
    [[nodiscard]] ui::views::Sync::documents::DocumentModule* documents() const {
        return dynamic_cast<ui::views::Sync::documents::DocumentModule*>(
            screen->layer(Layer::Documents)->getChildByName("documentModule"));
    }
    // The toast's text, none while it does not show.
    [[nodiscard]] static std::string notice() {
        // One toast instance serves the whole process, hence the static method. The text counts
        // only while the toast is open; a label that still holds an earlier text yields an empty
        // string.
        auto* n = base::ui::Notification::instance();
        return n && n->opened() ? n->labelField().text() : std::string();
    }
    [[nodiscard]] std::string text(const char* key) const { return s.shell.app->texts().getText(key); }
    // Returns whether the control was accepted, not whether the mode has changed; tests wait for
    // the activity's own flag before they check effects. The predicate below is constantly false,
    // so the full 300 ms of virtual time pass.
    bool mode(Params params) {
        if (!s.control("mode", params)) return false;
        (void)runUntil([] { return false; }, 300);  // the synchronisation's round trip
        return true;
    }
    // Activation is a request that completes later, so the result is that of waiting up to 5,000
    // ms for the streams to report an active camera.
    bool cameraOn() {
        s.sync()->activateCamera(true);
        return runUntil([&] { return streams->cameraIsActive(); }, 5000);
    }
    // The layers shown, bottom-up.
    [[nodiscard]] std::vector<Layer> shown() const {
        // The order comes from the fixed list below, not from the display. Expected vectors must
        // follow it: Documents before Cameras, for example, or the comparison fails although the
        // right layers show.
        std::vector<Layer> out;
        for (Layer l : {Layer::AppSharing, Layer::Documents, Layer::Board, Layer::Touch, Layer::Cameras})
            if (screen->layerShown(l)) out.push_back(l);
        return out;
    }
    // Changes the right through the simulator and waits until the user's own rights show it.
    // Anything other than "camera" is checked against the microphone right.
    void right(const char* which, bool flag) {
        s.control("right", {{"user", "101"}, {"right", which}, {"flag", flag ? "1" : "0"}});
        const bool camera = std::string(which) == "camera";
        EXPECT_TRUE(runUntil([&] { return (camera ? me().rights().camera : me().rights().microphone) == flag; }, 5000))
            << which;
        // The rights flag can change before the screen has finished reacting; this leaves time for
        // that before the caller looks.
        advance(300);
    }

    // Declared first, so it is built before the pointers below and destroyed after them. They
    // point into the running session and do not own what they refer to.
    SessionShell s;
    ViewCommunication* screen = nullptr;
    Streams* streams = nullptr;
};

// The window's answer, as its button gives it.
void answer(base::ui::windows::Window& w, bool accept) {
    // A window without contents, or with another active view, ends in null here. The assertion
    // then leaves only this function; the calling test goes on.
    auto* view = w.contents() ? dynamic_cast<ui::views::Sync::cameras::ViewVideoMeetingActivation*>(
                                    w.contents()->activeView())
                              : nullptr;
    ASSERT_TRUE(view);
    (accept ? view->acceptButton() : view->declineButton())->click();
    // Time for the answer to take effect. The window may be gone afterwards, so callers look it up
    // again by id and do not reuse their pointer.
    advance(1000);
}

}  // namespace

// Right changes within the grace only change the icons; from 2,000 ms on they open the message
// over their button, closing the open pop-up.
TEST(SessionRights, messagesWaitForTheGraceAfterTheScreenIsBuilt) {
    Modes m;
    ASSERT_TRUE(m.screen);
    auto& rt = platform::runtime::Runtime::get();
    // The grace is measured from this moment, not from the start of the test.
    const std::int64_t built = m.screen->enterTime();
    // Setting up has already used at least 1,000 ms of the grace. If 1,999 ms had passed, the
    // first step would lie in the past and the case inside the grace could not be tested.
    ASSERT_LT(rt.now() - built, 1999);
    // Times count from enterTime(). The steps at 1,999 ms take both rights away without a message;
    // those at 2,001 ms give them back, so each is a real change, and now a message is expected.
    struct Step {
        std::int64_t at;
        bool camera, right, message;
    } steps[] = {{1999, true, false, false}, {1999, false, false, false}, {2001, true, true, true},
                 {2001, false, true, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.at) + (step.camera ? " camera" : " microphone"));
        // Advances to an absolute target, so time already spent is deducted: after the first step
        // the waits come to 0, 2 and 0 ms.
        advance(built + step.at - rt.now());
        // Removes the message of the step before, so a pop-up found below was opened by this step.
        m.screen->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        // The second argument is the microphone right and the third the camera right; the empty
        // optionals leave the others out of the update.
        if (step.camera)
            m.me().updateRights(std::nullopt, std::nullopt, step.right);
        else
            m.me().updateRights(std::nullopt, step.right, std::nullopt);
        auto* button = step.camera ? m.screen->cameraButton() : m.screen->microphoneButton();
        const std::string icon = step.camera ? (step.right ? "IconCamera" : "IconCameraNA")
                                             : (step.right ? "IconMicrophone" : "IconMicrophoneNA");
        // The style is a variant; get_if gives null if it holds anything but a graphic class, and
        // the assertion stops the test before the name is read.
        const auto* cls = std::get_if<base::ui::GraphicClass>(&button->getStyle("icon"));
        ASSERT_TRUE(cls);
        EXPECT_EQ(cls->name(), icon);
        auto* pop = m.popup(step.camera ? "videoRight" : "audioRight");
        ASSERT_EQ(pop != nullptr, step.message);
    }
    // The last step gave the microphone right, so it is that message which must still be on the
    // screen.
    EXPECT_TRUE(m.s.scene().text(m.text("views.viewCommunication.audioRight.gotRight")));
}

// A withdrawn camera right unpublishes in every mode, and says so.
TEST(SessionRights, aWithdrawnCameraRightUnpublishesInEveryMode) {
    // The empty entry stands for a session without a mode: no mode control is sent for it.
    const Params modes[] = {{}, {{"videoMeeting", "1"}}, {{"videoSurveillance", "1"}}};
    for (const Params& mode : modes) {
        SCOPED_TRACE(mode.empty() ? "no mode" : mode.begin()->first);
        Modes m;
        ASSERT_TRUE(m.screen);
        if (!mode.empty()) m.mode(mode);
        // Closes the mode's window through the manager, without pressing any of its buttons,
        // before the camera is turned on by the test itself.
        m.screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        ASSERT_TRUE(m.me().rights().camera);
        ASSERT_TRUE(m.cameraOn());
        // Carries the session past the 2,000 ms grace; a withdrawal inside it would change the
        // icon but open no pop-up.
        advance(2000);
        m.right("camera", false);
        EXPECT_FALSE(m.streams->cameraIsActive());
        EXPECT_TRUE(m.popup("videoRight"));
        EXPECT_TRUE(m.s.scene().text(m.text("views.viewCommunication.videoRight.gotNoRight")));
    }
}

// Video meeting: the strip alone, the animator's tile zoomed and locked, the window; accepting turns
// the camera on; the end unlocks, unzooms and brings the viewer back with its layers.
TEST(SessionModes, videoMeetingOnAcceptAndOff) {
    Modes m;
    ASSERT_TRUE(m.screen && m.cameras() && m.documents());
    // Makes alice the active animator, so the tile that the meeting zooms and locks is her own.
    m.s.control("animator", {{"user", "101"}});
    ASSERT_TRUE(m.cameraOn());
    // The camera is switched off again and that state awaited, so an active camera after the
    // answer can only come from accepting.
    m.s.sync()->activateCamera(false);
    ASSERT_TRUE(runUntil([&] { return !m.streams->cameraIsActive(); }));
    m.mode({{"videoMeeting", "1"}});
    ASSERT_TRUE(runUntil([&] { return m.s.sync()->activity()->videoMeetingMode(); }));
    EXPECT_EQ(m.shown(), std::vector<Layer>{Layer::Cameras});
    EXPECT_TRUE(m.cameras()->zoomLocked());
    auto* w = m.window(kMeeting);
    ASSERT_TRUE(w);
    advance(1000);
    answer(*w, true);
    EXPECT_TRUE(runUntil([&] { return m.streams->cameraIsActive(); }, 5000));
    // Looked up afresh, since accepting closes the window that w pointed to.
    EXPECT_FALSE(m.window(kMeeting));

    m.mode({{"videoMeeting", "0"}});
    ASSERT_TRUE(runUntil([&] { return !m.s.sync()->activity()->videoMeetingMode(); }));
    EXPECT_FALSE(m.cameras()->zoomLocked());
    EXPECT_FALSE(m.cameras()->zoomed());
    // The viewer being active and its layer being shown are separate states: the first is checked
    // as soon as the mode is off, the layers after another second.
    EXPECT_TRUE(m.documents()->active());
    advance(1000);
    EXPECT_TRUE(m.screen->layerShown(Layer::Documents));
    EXPECT_TRUE(m.screen->layerShown(Layer::Cameras));
}

// Declining turns nothing on; on and off at once leaves no window and the content back; both modes
// at once; a SEMINAR room gets no window.
TEST(SessionModes, videoMeetingDeclinedToggledBothAndSeminar) {
    {
        // The scope ends this session before the next one, with other seed values, is built.
        Modes m;
        ASSERT_TRUE(m.screen);
        m.mode({{"videoMeeting", "1"}});
        auto* w = m.window(kMeeting);
        ASSERT_TRUE(w);
        advance(1000);
        answer(*w, false);
        EXPECT_FALSE(m.streams->cameraIsActive());

        m.mode({{"videoMeeting", "0"}});
        // Sent directly and not through mode(), which would let 300 ms pass between them; the off
        // follows the on before the screen has had time to settle.
        m.s.control("mode", {{"videoMeeting", "1"}});
        m.s.control("mode", {{"videoMeeting", "0"}});
        advance(1000);
        EXPECT_FALSE(m.s.sync()->activity()->videoMeetingMode());
        EXPECT_FALSE(m.window(kMeeting));
        EXPECT_TRUE(m.screen->layerShown(Layer::Documents));
        EXPECT_FALSE(m.streams->cameraIsActive());

        // Both flags travel in one control. The meeting decides the layers, the strip alone, while
        // the toast is that of the surveillance.
        m.mode({{"videoMeeting", "1"}, {"videoSurveillance", "1"}});
        ASSERT_TRUE(runUntil([&] { return m.s.sync()->activity()->videoSurveillanceMode(); }));
        EXPECT_EQ(m.shown(), std::vector<Layer>{Layer::Cameras});
        EXPECT_EQ(Modes::notice(), m.text("notifications.videoSurveillance.activation"));
    }
    {
        // A presenter of a SEMINAR room (who has the device buttons).
        Modes m(2, 2);
        ASSERT_TRUE(m.screen && m.screen->cameraButton());
        // The mode itself does start in this room, and the layers change as elsewhere; only the
        // window with the question is left out.
        m.mode({{"videoMeeting", "1"}});
        ASSERT_TRUE(runUntil([&] { return m.s.sync()->activity()->videoMeetingMode(); }));
        EXPECT_EQ(m.shown(), std::vector<Layer>{Layer::Cameras});
        EXPECT_FALSE(m.window(kMeeting));
    }
}

// Video surveillance by who the user is: presenters and the active animator get only the
// notifications; a watched user (also a SEMINAR participant, who has no camera button) gets the
// notice, and the camera at its close only with the right.
TEST(SessionModes, videoSurveillanceByUser) {
    // The flag right is the camera right the user is brought to, and watched tells whether the
    // surveillance window is expected. The active animator and the watched animator differ only in
    // activeAnimator, which alone decides between them.
    struct Case {
        const char* name;
        unsigned type, room;
        bool activeAnimator, right, watched;
    } cases[] = {
        {"presenter", 2, 1, false, true, false},  // made one live, by the role control
        {"active animator", 3, 1, true, true, false},
        {"watched animator", 3, 1, false, true, true},
        {"watched, right withdrawn", 3, 1, false, false, true},
        {"SEMINAR participant", 1, 2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Modes m(c.type, c.room);
        ASSERT_TRUE(m.screen);
        if (c.activeAnimator) m.s.control("animator", {{"user", "101"}});
        if (c.type == 2) {
            m.s.control("role", {{"user", "101"}, {"type", "presentateur"}});
            ASSERT_TRUE(runUntil([&] { return m.me().type() == 2; }, 5000));
        }
        // The right held on entry varies with the seeded type and room, so it is changed only
        // where it differs from the case, then asserted.
        if (m.me().rights().camera != c.right) m.right("camera", c.right);
        ASSERT_EQ(m.me().rights().camera, c.right);
        // With the camera on beforehand, the mode has something to switch off for a watched user
        // and something to leave alone for the others.
        if (c.right) ASSERT_TRUE(m.cameraOn());
        m.mode({{"videoSurveillance", "1"}});
        ASSERT_TRUE(runUntil([&] { return m.s.sync()->activity()->videoSurveillanceMode(); }));
        EXPECT_EQ(Modes::notice(), m.text("notifications.videoSurveillance.activation"));
        auto* w = m.window(kSurveillance);
        ASSERT_EQ(w != nullptr, c.watched);
        if (c.watched) {
            // While the notice is open the camera is off, even for the watched animator who had it
            // on a moment before.
            EXPECT_FALSE(m.streams->cameraIsActive());
            advance(1000);
            auto* view = dynamic_cast<ui::views::Sync::cameras::ViewVideoSurveillanceActivation*>(
                w->contents()->activeView());
            ASSERT_TRUE(view);
            view->okButton()->click();
            advance(1000);
            // Without the right the wait has to run its full 3,000 ms and return false, which
            // shows that closing the notice did not start the camera late.
            EXPECT_EQ(runUntil([&] { return m.streams->cameraIsActive(); }, 3000), c.right);
        } else {
            EXPECT_TRUE(m.streams->cameraIsActive());
        }
        m.mode({{"videoSurveillance", "0"}});
        ASSERT_TRUE(runUntil([&] { return !m.s.sync()->activity()->videoSurveillanceMode(); }));
        EXPECT_EQ(Modes::notice(), m.text("notifications.videoSurveillance.deactivation"));
        // Works out to true for the presenter and the active animator, whose camera stays on
        // throughout, and to false for the watched cases: the watched animator's camera, started
        // at the close of the notice, goes off with the mode.
        EXPECT_EQ(m.streams->cameraIsActive(), !c.watched && c.right);
    }
}

// Break-out start and end are announced, a room change is not; private messages show the sender
// and the text as plain text; an unknown sender shows nothing and is logged.
TEST(SessionNotices, breakOutAndPrivateMessages) {
    Modes m;
    ASSERT_TRUE(m.screen);
    // Carol has to be present as a user: she is moved along with alice below and is the sender
    // that the private message must resolve.
    ASSERT_TRUE(m.s.media().joinAccount("1008", "103"));
    advance(1000);
    // The steps build on each other: into room 2, from there to room 3, then back to room 0 with
    // no users. A null notice means that no toast may appear.
    struct Step {
        Params params;
        const char* notice;
    } steps[] = {
        {{{"activity", "1008"}, {"room", "2"}, {"users", "101,103"}}, "notifications.breakout.activation"},
        {{{"activity", "1008"}, {"room", "3"}, {"users", "101,103"}}, nullptr},
        {{{"activity", "1008"}, {"room", "0"}, {"users", ""}}, "notifications.breakout.deactivation"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.params.find("room")->second);
        // Without this the activation toast of the first step could still be open in the second
        // and look like an announcement of the room change.
        base::ui::Notification::hide(false);
        m.s.control("breakout", step.params);
        advance(1500);
        EXPECT_EQ(Modes::notice(), step.notice ? m.text(step.notice) : "");
    }

    base::ui::Notification::hide(false);
    // The parameters are a multimap, so the key "arg" may occur twice; equal keys keep their
    // order, the sender's id first and the text second.
    m.s.control("call", {{"name", "receiveMessage"},
                         {"user", "101"},
                         {"arg", "N:103"},
                         {"arg", "S:<a href=\"http://x.test/\">voir</a> & <b>psst</b>"}});
    ASSERT_TRUE(runUntil([] { return !Modes::notice().empty(); }, 5000));
    const std::string shown = Modes::notice();
    // The name must come through character for character. Read as mark-up, the tag would vanish
    // and the entity would turn into a bare ampersand.
    EXPECT_NE(shown.find("Carol <i>&amp;"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<a href=\"http://x.test/\">voir</a> & <b>psst</b>"), std::string::npos) << shown;
    auto* picture = dynamic_cast<base::ui::NotificationPicture*>(base::ui::Notification::instance()->customElement());
    ASSERT_TRUE(picture);
    EXPECT_DOUBLE_EQ(picture->width(), 65);
    EXPECT_DOUBLE_EQ(picture->height(), 45);

    base::ui::Notification::hide(false);
    // Created just before the call, so the entry found below stems from the unknown sender and not
    // from the earlier steps.
    kel::test::LogCapture log;
    m.s.control("call", {{"name", "receiveMessage"}, {"user", "101"}, {"arg", "N:99999"}, {"arg", "S:qui?"}});
    // There is no event to wait for when nothing is shown, so a fixed time passes before the toast
    // is checked.
    advance(1500);
    EXPECT_EQ(Modes::notice(), "");
    EXPECT_TRUE(log.has("_breakoutHandler"));
}

// The zoom notice: the percentage of a fixed scale or "auto"; it replaces itself and gives way to
// any other notice.
TEST(SessionNotices, zoomNoticeGivesWayToOthers) {
    Modes m;
    ASSERT_TRUE(m.screen && m.screen->touchSurface());
    auto& touch = *m.screen->touchSurface();
    // Dispatches the zoom event straight on the touch surface, without a gesture. The event holds
    // a pointer to the local offset, which is valid only until the lambda returns.
    auto zoom = [&](double scale, bool fixed) {
        base::ui::TouchSurfaceOffset offset(scale, scale);
        offset.scaleFixed = fixed;
        base::ui::TouchSurfaceEvent e(base::ui::TouchSurfaceEvent::ZOOM, &offset);
        touch.dispatchEvent(e);
    };
    const std::string prompt = m.text("views.viewCommunication.document.zoom.prompt");
    // Builds the expected text from the translated prompt; 6 is the length of the placeholder
    // "%zoom%".
    auto with = [&](const std::string& z) {
        std::string t = prompt;
        t.replace(t.find("%zoom%"), 6, z);
        return t;
    };
    // A scale of 1.504 is 150.4 percent and is shown as a whole number, 150%.
    zoom(1.504, true);
    EXPECT_EQ(Modes::notice(), with("150%"));
    // With scaleFixed off the notice reads "auto" and not 100%. It also takes the place of the
    // zoom notice still open.
    zoom(1, false);
    EXPECT_EQ(Modes::notice(), with("auto"));
    m.s.control("breakout", {{"activity", "1008"}, {"room", "2"}, {"users", "101"}});
    ASSERT_TRUE(runUntil([&] { return Modes::notice() == m.text("notifications.breakout.activation"); }, 5000));
    // The break-out toast is still open, so this zoom must neither replace it nor change its text.
    zoom(2, true);
    EXPECT_EQ(Modes::notice(), m.text("notifications.breakout.activation"));
}

// The layers by document: an audio document shows the viewer and the strip alone, also when video
// meeting ends.
TEST(SessionLayers, anAudioDocumentShowsTheViewerAndTheStripAlone) {
    Modes m;
    ASSERT_TRUE(m.screen && m.documents());
    m.s.control("present", {{"document", "205"}});
    // The exact comparison also rules out the board and touch layers. A failure prints how many
    // layers were shown.
    ASSERT_TRUE(runUntil([&] { return m.shown() == std::vector<Layer>{Layer::Documents, Layer::Cameras}; }, 10000))
        << m.shown().size();
    m.mode({{"videoMeeting", "1"}});
    // The meeting's question is not answered here; only the layers matter in this test.
    m.screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    EXPECT_EQ(m.shown(), std::vector<Layer>{Layer::Cameras});
    m.mode({{"videoMeeting", "0"}});
    EXPECT_TRUE(runUntil([&] { return m.shown() == std::vector<Layer>{Layer::Documents, Layer::Cameras}; }, 5000));
}

// The recording state is only logged.
TEST(SessionNotices, theRecordingStateIsLogged) {
    Modes m;
    ASSERT_TRUE(m.screen);
    // Has to exist before the control is sent, or the entry could be missed.
    kel::test::LogCapture log;
    m.s.control("recording", {{"activity", "1008"}, {"active", "1"}});
    // The text before the state is part of the search: "inactif" contains "actif", but not
    // directly after the colon and space, so the two states cannot be confused.
    EXPECT_TRUE(runUntil([&] { return log.has("Mise à jour de l'état d'enregistrement: actif"); }, 5000));
    m.s.control("recording", {{"activity", "1008"}, {"active", "0"}});
    EXPECT_TRUE(runUntil([&] { return log.has("Mise à jour de l'état d'enregistrement: inactif"); }, 5000));
    EXPECT_EQ(Modes::notice(), "");
}

// A poll opened after a reconnection reaches the screen through the new poll model.
TEST(SessionPolls, theVoteWindowOpensAfterAReconnection) {
    Modes m;
    ASSERT_TRUE(m.screen);
    // Opens a poll and returns whether the vote window appears within 10,000 ms. It tests for
    // presence only, so an earlier vote window must be gone before it is called again.
    const auto poll = [&](const char* id) {
        m.s.control("poll", {{"activity", "1008"}, {"id", id}, {"question", "Prêts ?"}, {"type", "YesNo"}});
        return runUntil([&] { return m.window(ui::views::Sync::surveys::ViewSurveyVote::kWindowId) != nullptr; },
                        10000);
    };
    ASSERT_TRUE(poll("p1"));
    m.s.control("closepoll", {{"id", "p1"}});
    ASSERT_TRUE(runUntil([&] { return !m.window(ui::views::Sync::surveys::ViewSurveyVote::kWindowId); }, 10000));

    // Counted from here on, after the first connection, so only the reconnection contributes. The
    // counter is declared before the lifetime and thus outlives the subscription that refers to
    // it.
    int readies = 0;
    platform::events::Lifetime life;
    life += m.s.sync()->subscribe(core::sync::events::KelSyncEvent::APP_READY, [&] { ++readies; });
    ASSERT_TRUE(m.s.control("drop", {{"user", "101"}}));
    // The loss has to be noticed first; only then does the test ask for the new connection itself.
    ASSERT_TRUE(runUntil([&] { return m.s.sync()->state() == core::sync::KelSync::State::Lost; }));
    m.s.sync()->makeConnection();
    ASSERT_TRUE(runUntil([&] { return readies == 1; }, 30000));
    // Clears whatever windows the reconnection left, so that the vote window found for p2 is a new
    // one.
    m.screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    advance(1000);
    EXPECT_TRUE(poll("p2"));
}

// The notices and windows of this screen, in both looks.
TEST(SessionNotices, looks) {
    for (const Look& look : kel::test::session::kLooks) {
        SCOPED_TRACE(look.name);
        const std::string base = "ui/views/references/modes-";
        // Each look gets a session of its own; the first two arguments repeat the defaults only to
        // reach the third.
        Modes m(3, 1, look);
        ASSERT_TRUE(m.screen);
        ASSERT_TRUE(m.s.media().joinAccount("1008", "103"));
        // Past the grace of 2,000 ms, since the picture below needs the message that a withdrawal
        // opens only after it.
        advance(2000);
        m.right("camera", false);
        EXPECT_TRUE(m.s.matches(base + "right-withdrawn"));
        m.screen->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));

        m.s.control("breakout", {{"activity", "1008"}, {"room", "2"}, {"users", "101,103"}});
        advance(500);
        EXPECT_TRUE(m.s.matches(base + "breakout"));
        // Each picture shows one notice, so the previous one is hidden before the next is
        // triggered.
        base::ui::Notification::hide(false);
        m.s.control("call", {{"name", "receiveMessage"}, {"user", "101"}, {"arg", "N:103"}, {"arg", "S:<b>psst</b>, la salle 2 ?"}});
        advance(500);
        EXPECT_TRUE(m.s.matches(base + "private-message"));
        base::ui::Notification::hide(false);
        m.s.control("breakout", {{"activity", "1008"}, {"room", "0"}, {"users", ""}});
        advance(500);
        // Needed before the zoom notice in particular: it gives way to any other toast, so the end
        // of the break-out would keep it from showing.
        base::ui::Notification::hide(false);
        base::ui::TouchSurfaceOffset offset(1.5, 1.5);
        offset.scaleFixed = true;
        base::ui::TouchSurfaceEvent pinch(base::ui::TouchSurfaceEvent::ZOOM, &offset);
        m.screen->touchSurface()->dispatchEvent(pinch);
        EXPECT_TRUE(m.s.matches(base + "zoom"));
        base::ui::Notification::hide(false);

        // Gives the right back for the camera modes that follow. This opens a message as well,
        // which is closed so that it does not cover the pictures.
        m.right("camera", true);
        m.screen->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        m.mode({{"videoMeeting", "1"}});
        advance(1000);
        EXPECT_TRUE(m.s.matches(base + "video-meeting"));
        m.screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        // The meeting ends before surveillance starts; with both on, the picture would show the
        // meeting's layers.
        m.mode({{"videoMeeting", "0"}});
        base::ui::Notification::hide(false);
        m.mode({{"videoSurveillance", "1"}});
        advance(500);
        EXPECT_TRUE(m.s.matches(base + "video-surveillance"));
    }
}

// A share that began before a video meeting and ended in it leaves the viewer at rest; the end of
// the meeting brings it back.
TEST(SessionModes, theEndOfAMeetingBringsBackAViewerThatAShareLeftAtRest) {
    Modes m;
    ASSERT_TRUE(m.screen && m.documents());
    ASSERT_TRUE(m.s.media().joinAccount("1008", "103"));
    advance(1000);
    m.s.control("share", {{"user", "103"}});
    // The share must have put the viewer to rest before the meeting begins, otherwise the meeting
    // and not the share could be the cause.
    ASSERT_TRUE(runUntil([&] { return !m.documents()->active(); }, 10000));
    m.mode({{"videoMeeting", "1"}});
    m.screen->windows().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    m.s.control("unshare", {{"user", "103"}});
    advance(2000);
    // The end of the share alone does not wake the viewer while the meeting lasts, and no layer
    // but the strip comes back.
    EXPECT_FALSE(m.documents()->active());
    EXPECT_EQ(m.shown(), std::vector<Layer>{Layer::Cameras});
    m.mode({{"videoMeeting", "0"}});
    // The share is over by now, so the end of the meeting must restore the document and not the
    // share's layer.
    EXPECT_TRUE(runUntil([&] { return m.documents()->active(); }, 5000));
    EXPECT_TRUE(runUntil([&] { return m.screen->layerShown(Layer::Documents); }, 5000));
    EXPECT_FALSE(m.screen->layerShown(Layer::AppSharing));
}

// A share over an annotable document rests the viewer and shows the share's layers; a tile zoomed
// and unzoomed during the share brings the same layers back.
TEST(SessionLayers, aShareOverAnAnnotableDocumentAndATileZoomedDuringIt) {
    Modes m;
    ASSERT_TRUE(m.screen && m.documents() && m.cameras());
    ASSERT_TRUE(m.s.media().joinAccount("1008", "103"));
    m.s.control("present", {{"document", "201"}, {"page", "1"}});
    // The board layer shows that the annotable document is up, so the share really replaces a
    // viewer with its board.
    ASSERT_TRUE(runUntil([&] { return m.screen->layerShown(Layer::Board); }, 10000));
    // Carol's camera provides the tile to zoom; the share alone is not what the strip is checked
    // for.
    m.s.control("publish", {{"user", "103"}, {"track", "camera"}});
    m.s.control("share", {{"user", "103"}, {"width", "1024"}, {"height", "768"}});
    // Documents and Board are absent: the share takes their place, while the touch layer stays
    // available above it.
    const std::vector<Layer> share{Layer::AppSharing, Layer::Touch, Layer::Cameras};
    ASSERT_TRUE(runUntil([&] { return m.shown() == share; }, 10000));
    EXPECT_FALSE(m.documents()->active());
    // The tile arrives some time after the publication, and zoom() needs it to be there.
    ASSERT_TRUE(runUntil([&] { return m.cameras()->length() > 0; }, 10000));
    m.cameras()->zoom(103);
    EXPECT_EQ(m.shown(), std::vector<Layer>{Layer::Cameras});
    m.cameras()->unzoom();
    // Checked at once, without a wait: unzooming must restore the share's layers and not those of
    // the document underneath.
    EXPECT_EQ(m.shown(), share);
}
