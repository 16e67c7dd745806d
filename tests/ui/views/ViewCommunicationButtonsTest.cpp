// The session screen's top-bar buttons against kel-sim: one pop-up at a time, the audio action at
// entry, the connection-problem message, the own stream's emphasis, the intercom bell, the
// refusals beyond the session's maxima and the state button.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/Streams.h"
#include "platform/media/Camera.h"
#include "platform/media/Microphone.h"
#include "platform/media/TestCamera.h"
#include "platform/media/TestMicrophone.h"
#include "core/sync/module/users/UserCurrent.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"
#include "support/session/SessionShell.h"
#include "SessionOf.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/Sync/ConnectionStatus.h"
#include "ui/views/Sync/SessionBarArtwork.h"
#include "ui/views/Sync/SessionPopupArtwork.h"
#include "ui/views/Sync/SoundIntercom.h"
#include "ui/views/Sync/ViewStates.h"
#include "ui/buttons/ButtonLabel.h"

namespace {

using base::ui::GraphicClass;
using kel::test::advance;
using kel::test::runUntil;
using kel::test::session::SessionShell;
using kel::test::session::sessionOf;
using ui::views::ViewCommunication;

// The id under which control commands address the shell's own user.
constexpr const char* kAlice = "101";

// The ids of the open pop-ups, in their order.
std::vector<std::string> openPops(ViewCommunication& screen) {
    // The list may include windows that are not opened, and these are left out. The order of the
    // rest is kept, since the tests compare whole lists.
    std::vector<std::string> ids;
    for (auto* w : screen.popups().instances())
        if (w->opened()) ids.push_back(w->id());
    return ids;
}

// Null stands for three cases: no pop-up with this id, a window of another class, or a pop-up
// without a target. The cast accepts a null window, so the lookup needs no test of its own.
platform::display::DisplayObject* targetOf(ViewCommunication& screen, const std::string& id) {
    auto* pop = dynamic_cast<base::ui::mobile::WindowMobilePop*>(screen.popups().get({}, id));
    return pop ? pop->target() : nullptr;
}

// A style can hold something other than a graphic class. get_if then returns null and the answer
// is false, where std::get would throw.
bool iconIs(ui::buttons::ButtonIcon& button, const GraphicClass& wanted) {
    const auto* icon = std::get_if<GraphicClass>(&button.getStyle("icon"));
    return icon && *icon == wanted;
}

using Ids = std::vector<std::string>;

// One test camera and one test microphone, both opening.
class TestDevices : public core::sync::module::streams::IMediaDevices {
public:
    std::vector<std::string> cameraNames() override { return {"Test camera"}; }
    std::vector<std::string> microphoneNames() override { return {"Test microphone"}; }
    // The requested name is ignored, and each call makes a new device that belongs to the caller.
    std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>&) override {
        return std::make_unique<platform::media::TestCamera>("Test camera", 0,
                                                             platform::media::TestCamera::Variant::Moving);
    }
    MicrophoneLookup microphone(const std::optional<std::string>&) override {
        return {std::make_unique<platform::media::TestMicrophone>(
                    "Test microphone", 0, platform::media::TestMicrophone::Variant::Tone, false),
                "ok"};
    }
};

// Needs a session already entered, as the streams are reached through its sync object. The tests
// call it before they activate a camera or microphone; the streams object then owns the devices.
void giveDevices(SessionShell& s) {
    auto* streams = dynamic_cast<core::sync::module::streams::Streams*>(s.sync()->streams());
    ASSERT_TRUE(streams);
    streams->setMediaDevices(std::make_unique<TestDevices>());
}

}  // namespace

// Each button opens its pop-up alone; the button of the one it replaces ends unmarked; the LED
// acts as the information button; a pop-up closing by itself unmarks its button.
TEST(SessionButtons, onePopUpAtATimeEachFromItsButton) {
    // The arguments of sessionOf are room, user and audio type, in that order. Audio type 1 is
    // voice over IP, which opens nothing at entry, so the steps start with no pop-up.
    SessionShell s(sessionOf(1, 3, 1));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    advance(1500);
    ASSERT_TRUE(openPops(*screen).empty());
    auto* camera = screen->cameraButton();
    auto* microphone = screen->microphoneButton();
    auto* state = screen->stateButton();
    auto* info = screen->infoButton();
    ASSERT_TRUE(camera && microphone && state && info);
    struct Step {
        const char* what;
        const platform::display::DisplayObject* tapped;
        Ids open;
        // Also the expected target of the pop-up. For the LED it differs from what was tapped: the
        // pop-up hangs on the information button, and that button is marked.
        ui::buttons::ButtonIcon* marked;  // the one selected button; none: none
    } steps[] = {
        {"camera", camera, {"camera"}, camera},
        {"state", state, {"states"}, state},
        {"information", info, {"activityInfo"}, info},
        {"microphone (voice over IP)", microphone, {"audio"}, microphone},
        {"the LED", screen->connectionStatus(), {"activityInfo"}, info},
        {"the LED again", screen->connectionStatus(), {}, nullptr},
        {"camera", camera, {"camera"}, camera},
        {"camera again", camera, {}, nullptr},
    };
    // The steps depend on their order, each starting from what the last one left open. Tapping
    // "state" while "camera" is open must replace it, whereas "the LED again" finds its own pop-up
    // open and closes it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        s.steps.tap(*step.tapped);
        advance(1500);
        EXPECT_EQ(openPops(*screen), step.open);
        // All four buttons are checked at each step, so a button left marked by the replaced
        // pop-up is caught too.
        for (auto* b : {camera, microphone, state, info}) EXPECT_EQ(b->selected(), b == step.marked) << b->name();
        if (!step.open.empty()) EXPECT_EQ(targetOf(*screen, step.open[0]), step.marked);
    }
    // A state chosen closes the pop-up, which unmarks its button.
    s.steps.tap(*state);
    advance(1500);
    ASSERT_EQ(openPops(*screen), Ids{"states"});
    auto* view = dynamic_cast<ui::views::Sync::ViewStates*>(screen->popups().get({}, "states")->contents()->activeView());
    ASSERT_TRUE(view);
    s.steps.tap(*view->button(2));
    advance(1500);
    EXPECT_TRUE(openPops(*screen).empty());
    EXPECT_FALSE(state->selected());
}

// The audio action at entry by audio type, room and phone state.
TEST(SessionButtons, theEntryOpensTheAudioPopUpByAudioTypeAndPhoneState) {
    struct Case {
        const char* name;
        // Passed to sessionOf as they stand. In these rows room 2 with user 1 is the seminar
        // participant, and the audio numbers run from 1, voice over IP, to 6, no audio.
        unsigned room, user, audio;
        bool onPhone, microphoneRight;
        Ids open;
        const char* target;  // "microphone", "info"
        bool microphoneEmphasized;
    } cases[] = {
        {"voice over IP", 1, 3, 1, false, true, {}, "", false},
        {"no audio", 1, 3, 6, false, true, {}, "", false},
        {"phone only", 1, 3, 3, false, true, {}, "", false},
        {"telephone, off the line", 1, 3, 2, false, true, {"audioChoice"}, "microphone", false},
        {"custom telephone", 1, 3, 4, false, true, {"audioChoice"}, "microphone", false},
        {"telephone or voice over IP", 1, 3, 5, false, true, {"audioChoice"}, "microphone", false},
        {"telephone, on the line and open", 1, 3, 2, true, true, {}, "", true},
        // Without the microphone right the line starts muted.
        {"telephone, on the line but muted", 1, 3, 2, true, false, {"audio"}, "microphone", false},
        {"seminar participant, telephone", 2, 1, 2, false, true, {"audioChoice"}, "info", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionShell::Options o = sessionOf(c.room, c.user, c.audio);
        // The pop-up opened at entry is the very thing examined here, so the option is set before
        // the shell is built.
        o.keepEntryWindows = true;
        SessionShell s(o);
        // The line and the rights belong to the state at entry, so they are set before enter().
        // The second argument is "muted": with the microphone right it is false, the line is open
        // and the button is emphasised; without the right it is true and the "audio" pop-up opens
        // instead.
        if (c.onPhone) s.media().setEntryPhone(true, !c.microphoneRight);
        s.media().setEntryRights(c.microphoneRight, true);
        s.media().setAnswerRightsRequests(false);
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        advance(1500);
        EXPECT_EQ(openPops(*screen), c.open);
        if (!c.open.empty()) {
            // The cast gives the result the type that targetOf returns, so the two pointers
            // compare directly.
            auto* wanted = std::string(c.target) == "info" ? static_cast<platform::display::DisplayObject*>(screen->infoButton())
                                                           : screen->microphoneButton();
            EXPECT_EQ(targetOf(*screen, c.open[0]), wanted);
        }
        // The microphone button can be missing, in which case there is no emphasis to check. The
        // other buttons are not tested for null here.
        if (auto* microphone = screen->microphoneButton()) EXPECT_EQ(microphone->emphasized(), c.microphoneEmphasized);
    }
}

// A seminar participant off the line taps the information button or the LED: the audio choice,
// over the information button, each time.
TEST(SessionButtons, aSeminarParticipantOffTheLineGetsTheAudioChoiceFromTheInformationButton) {
    SessionShell s(sessionOf(2, 1, 2));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    advance(1500);
    // Clears what the entry opened, so that the first tap starts with no pop-up.
    screen->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
    // The information button is listed twice on purpose. A second tap on a button usually closes
    // its pop-up, as in the first test; here the choice must be open after every tap.
    for (const platform::display::DisplayObject* tapped :
         {static_cast<const platform::display::DisplayObject*>(screen->infoButton()),
          static_cast<const platform::display::DisplayObject*>(screen->infoButton()),
          static_cast<const platform::display::DisplayObject*>(screen->connectionStatus())}) {
        s.steps.tap(*tapped);
        advance(1500);
        EXPECT_EQ(openPops(*screen), Ids{"audioChoice"});
        EXPECT_EQ(targetOf(*screen, "audioChoice"), screen->infoButton());
    }
}

// Poor for 4.9 s then average: nothing. Poor for 5 s: the message for 10 s, once a poor period;
// with the information pop-up open at that moment, none until the next poor period.
TEST(SessionButtons, theConnectionProblemMessageComesAfterFiveSecondsOfPoorStatusOncePerPeriod) {
    // With audio type 6 the entry opens no pop-up of its own, so any that appears comes from the
    // connection status or from a tap.
    SessionShell s(sessionOf(1, 3, 6));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    advance(1500);
    auto& rt = platform::runtime::Runtime::get();
    auto* me = s.sync()->myUser();
    // Sets the ping on the server, waits until the own user shows the wanted status and returns
    // that moment. Times are thus measured from when the client knew, not from when the command
    // was sent. The pings used give 3 (poor) for 1500, 2 (average) for 600 and 1 for 100. It uses
    // EXPECT because ASSERT cannot stand in a function that returns a value.
    const auto status = [&](const char* ping, std::uint32_t wanted) {
        EXPECT_TRUE(s.control("stats", {{"user", kAlice}, {"in", "100"}, {"out", "100"}, {"ping", ping}}));
        EXPECT_TRUE(runUntil([&] { return me->connectionStatus() == wanted; }, 5000));
        return rt.now();
    };
    const auto message = [&] { return screen->popups().get({}, "connectionProblem") != nullptr; };

    std::int64_t poorAt = status("1500", 3);
    EXPECT_TRUE(screen->connectionProblemPending());
    // Waits only for what remains of 4800 ms after the time already spent. The average status then
    // has to arrive before 5000 ms, which the assertion below makes sure of; a later one would no
    // longer test a short poor period.
    advance(4800 - (rt.now() - poorAt));
    status("600", 2);
    ASSERT_LT(rt.now() - poorAt, 5000) << "the average status came late";
    EXPECT_FALSE(screen->connectionProblemPending());
    advance(6000);
    EXPECT_FALSE(message()) << "poor for less than 5 s";

    poorAt = status("1500", 3);
    // The two waits enclose the limit: at 4990 ms there is no message yet, at 5010 ms there is.
    advance(4990 - (rt.now() - poorAt));
    EXPECT_FALSE(message());
    advance(20);
    EXPECT_TRUE(message());
    EXPECT_EQ(targetOf(*screen, "connectionProblem"), screen->infoButton());
    // About 9 s after its appearance the message is still there; 2.5 s later, at about 11.5 s, its
    // 10 s are over. The status stays poor throughout, so the next 10 s show that it does not
    // return.
    advance(9000);
    EXPECT_TRUE(message()) << "shown for 10 s";
    advance(2500);
    EXPECT_FALSE(message());
    advance(10000);
    EXPECT_FALSE(message()) << "once a poor period";

    // A new poor period while the information pop-up is open: nothing, then nothing more.
    status("100", 1);
    s.steps.tap(*screen->infoButton());
    advance(1500);
    ASSERT_EQ(openPops(*screen), Ids{"activityInfo"});
    status("1500", 3);
    // The 5 s run out while the information pop-up is open, and it must stay the only one. The 12
    // s after it is closed show that the message was dropped and not just postponed.
    advance(6000);
    EXPECT_EQ(openPops(*screen), Ids{"activityInfo"});
    s.steps.tap(*screen->infoButton());
    advance(12000);
    EXPECT_TRUE(openPops(*screen).empty()) << "nothing more in the same period";
    // Better, then poor again for 5 s: the message.
    status("600", 2);
    status("1500", 3);
    advance(5100);
    EXPECT_TRUE(message());
}

// The own stream's tracks emphasise the buttons, the microphone carrying the sound indicator; an
// intercom call rings the bell once, another user's plain audio does not.
TEST(SessionButtons, theOwnTracksEmphasiseTheButtonsAndAnIntercomCallRingsOnce) {
    SessionShell s(sessionOf(1, 3, 1));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    advance(1500);
    auto* camera = screen->cameraButton();
    auto* microphone = screen->microphoneButton();
    ASSERT_TRUE(camera && microphone);
    // The session starts with whatever devices it has; these replace them so that both tracks can
    // open on any machine.
    giveDevices(s);
    s.sync()->activateCamera(true);
    // Emphasis follows the track and not the request, so it is waited for. The microphone button
    // must stay plain while only the camera is on.
    ASSERT_TRUE(runUntil([&] { return camera->emphasized(); }, 10000));
    EXPECT_FALSE(microphone->emphasized());
    s.sync()->activateMicrophone(true);
    ASSERT_TRUE(runUntil([&] { return microphone->emphasized(); }, 10000));
    advance(100);
    auto* decoration = microphone->decoration();
    ASSERT_TRUE(decoration);
    EXPECT_EQ(decoration->parent(), microphone);
    EXPECT_EQ(decoration->name(), "audioActivity");
    // Centred, then offset by (8, 8).
    EXPECT_NEAR(decoration->x(), (microphone->width() - decoration->width()) / 2 + 8, 1);
    EXPECT_NEAR(decoration->y(), (microphone->height() - decoration->height()) / 2 + 8, 1);
    s.sync()->activateMicrophone(false);
    ASSERT_TRUE(runUntil([&] { return !microphone->emphasized(); }, 10000));
    advance(100);
    // Either outcome will do: the indicator may be gone, or still held by the button but no longer
    // attached to the display.
    EXPECT_TRUE(!microphone->decoration() || !microphone->decoration()->parent());
    s.sync()->activateCamera(false);
    ASSERT_TRUE(runUntil([&] { return !camera->emphasized(); }, 10000));

    // Brings account 102 into the session as the second user; the publish and unpublish commands
    // that follow act for it.
    ASSERT_TRUE(s.control("join", {{"activity", "1008"}, {"account", "102"}}));
    advance(1000);
    ASSERT_TRUE(s.control("publish", {{"user", "102"}, {"track", "microphone"}}));
    advance(2000);
    // There is no bell object until the first intercom call, so null proves that nothing has rung.
    EXPECT_FALSE(screen->messageBell()) << "plain audio";
    ASSERT_TRUE(s.control("unpublish", {{"user", "102"}}));
    advance(1000);
    ASSERT_TRUE(s.control("publish", {{"user", "102"}, {"intercom", "1"}}));
    ASSERT_TRUE(runUntil([&] { return screen->messageBell() != nullptr; }, 10000));
    advance(2000);
    // Counted 2 s after the bell appeared, so a bell that kept repeating would show more than one
    // play.
    EXPECT_EQ(screen->messageBell()->plays(), 1u);
    EXPECT_FALSE(screen->messageBell()->samples().empty());
    // The stream has to end first, so that the next publish counts as a new call. The count then
    // goes from 1 to 2 on the same bell.
    ASSERT_TRUE(s.control("unpublish", {{"user", "102"}}));
    advance(1000);
    ASSERT_TRUE(s.control("publish", {{"user", "102"}, {"intercom", "1"}}));
    advance(2000);
    EXPECT_EQ(screen->messageBell()->plays(), 2u) << "the same bell, played again";
}

// With maxima of one, another user's camera and microphone leave no room: the refusals show over
// the buttons and close the open pop-up.
TEST(SessionButtons, theSessionsMaximaReachedShowCameraMaxAndMicroMax) {
    // The fourth argument sets the session's maxima, here one camera and one microphone.
    SessionShell s(sessionOf(1, 3, 1, 1));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    advance(1500);
    ASSERT_TRUE(s.control("join", {{"activity", "1008"}, {"account", "102"}}));
    advance(1000);
    // Without a "track" entry both the camera and the microphone are published, which uses up both
    // maxima at once.
    ASSERT_TRUE(s.control("publish", {{"user", "102"}}));
    advance(2000);
    // With working devices at hand, the refusal can only come from the maxima and not from a
    // missing camera or microphone.
    giveDevices(s);
    struct Case {
        const char* id;
        bool camera;
        ui::buttons::ButtonIcon* target;
        const char* key;
    } cases[] = {
        {"cameraMax", true, screen->cameraButton(), "views.viewCommunication.cameraPopup.maxReached"},
        {"microMax", false, screen->microphoneButton(), "views.viewCommunication.audioPopup.maxReached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The state pop-up is opened first so that the refusal has something to close. Its button
        // must end unmarked, although the user did not tap it again.
        s.steps.tap(*screen->stateButton());
        advance(1500);
        ASSERT_EQ(openPops(*screen), Ids{"states"});
        if (c.camera)
            s.sync()->activateCamera(true);
        else
            s.sync()->activateMicrophone(true);
        ASSERT_TRUE(runUntil([&] { return screen->popups().get({}, c.id) != nullptr; }, 10000));
        advance(1000);
        EXPECT_EQ(openPops(*screen), Ids{c.id});
        EXPECT_EQ(targetOf(*screen, c.id), c.target);
        EXPECT_FALSE(screen->stateButton()->selected());
        EXPECT_FALSE(c.target->emphasized());
        // Together with the second above this makes 6 s since the message was first seen, beyond
        // its 5 s. Both rows need it gone, as the next one starts by tapping the state button.
        advance(5000);
        EXPECT_TRUE(openPops(*screen).empty()) << "gone after 5 s";
    }
    EXPECT_EQ(s.shell.app->texts().getText(cases[0].key).empty(), false);
}

// The state button's icon and emphasis follow the own state as the server sets it.
TEST(SessionButtons, theStateButtonShowsTheOwnState) {
    SessionShell s(sessionOf(1, 3, 6));
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    advance(1500);
    auto* button = screen->stateButton();
    ASSERT_TRUE(button);
    EXPECT_TRUE(iconIs(*button, GraphicClass::of<ui::views::Sync::IconRaiseHand>()));
    EXPECT_FALSE(button->emphasized());
    using namespace ui::views::Sync;
    // The icon alone does not tell "hand" from "normal", since both show the raised hand; only the
    // emphasis does. "normal" comes last, after seven emphasised states, so it also proves that
    // the emphasis is taken off again.
    struct Case {
        const char* key;
        GraphicClass icon;
        bool emphasized;
    } cases[] = {
        {"agree", GraphicClass::of<ui::views::IconAgree>(), true},
        {"desagree", GraphicClass::of<ui::views::IconDoNotAgree>(), true},
        {"understand", GraphicClass::of<IconUnderstand>(), true},
        {"notUnderstand", GraphicClass::of<IconDoNotUnderstand>(), true},
        {"away", GraphicClass::of<IconAway>(), true},
        {"busy", GraphicClass::of<IconBusy>(), true},
        {"hand", GraphicClass::of<IconRaiseHand>(), true},
        {"normal", GraphicClass::of<IconRaiseHand>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key goes to the server as written in the table, "desagree" included; the button is
        // never touched.
        ASSERT_TRUE(s.control("state", {{"user", kAlice}, {"state", c.key}}));
        advance(1000);
        EXPECT_TRUE(iconIs(*button, c.icon));
        EXPECT_EQ(button->emphasized(), c.emphasized);
    }
}

// On the line: the microphone is emphasised while the line is open; hanging up in a telephone
// session without voice over IP brings the audio choice and the microphone icon without right.
TEST(SessionButtons, theTelephoneLineDrivesTheMicrophoneButtonAndHangingUpOpensTheChoice) {
    SessionShell s(sessionOf(1, 3, 2));
    // On the line and not muted. This has to precede enter(), and it is why the audio choice,
    // which a telephone session opens off the line, does not appear.
    s.media().setEntryPhone(true, false);
    auto* screen = s.enter();
    ASSERT_TRUE(screen);
    advance(1500);
    auto* microphone = screen->microphoneButton();
    ASSERT_TRUE(microphone);
    EXPECT_TRUE(microphone->emphasized());
    EXPECT_TRUE(openPops(*screen).empty());
    ASSERT_TRUE(s.control("mute", {{"user", kAlice}, {"muted", "1"}}));
    advance(1000);
    EXPECT_FALSE(microphone->emphasized());
    ASSERT_TRUE(s.control("mute", {{"user", kAlice}, {"muted", "0"}}));
    advance(1000);
    EXPECT_TRUE(microphone->emphasized());
    // The information pop-up open while the user hangs up.
    s.steps.tap(*screen->infoButton());
    advance(1500);
    ASSERT_EQ(openPops(*screen), Ids{"activityInfo"});
    // Hanging up opens a pop-up without any tap, yet the rule of one at a time still holds: the
    // choice replaces the information pop-up and unmarks its button.
    ASSERT_TRUE(s.control("phone", {{"user", kAlice}, {"using", "0"}}));
    advance(1500);
    EXPECT_EQ(openPops(*screen), Ids{"audioChoice"});
    EXPECT_EQ(targetOf(*screen, "audioChoice"), microphone);
    EXPECT_FALSE(screen->infoButton()->selected());
    EXPECT_TRUE(iconIs(*microphone, GraphicClass::of<ui::views::Sync::IconMicrophoneNA>()));
}

namespace {

// A camera that never opens and two microphones: the pop-ups show still.
class StillDevices : public core::sync::module::streams::IMediaDevices {
public:
    // The names are still offered, so the pop-ups have entries to list although neither lookup
    // yields a device. With no moving picture or sound level, two renderings are alike and can be
    // compared with a stored image.
    std::vector<std::string> cameraNames() override { return {"Caméra intégrée"}; }
    std::vector<std::string> microphoneNames() override { return {"Micro intégré", "Casque"}; }
    std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>&) override { return nullptr; }
    MicrophoneLookup microphone(const std::optional<std::string>&) override { return {}; }
};

}  // namespace

// Each pop-up as its button opens it, in both looks.
TEST(SessionButtons, eachPopUpFromItsButtonMatchesItsReference) {
    for (const kel::test::session::Look& look : kel::test::session::kLooks) {
        SCOPED_TRACE(look.name);
        // Audio type 5 allows both telephone and voice over IP, so a single session can show the
        // audio choice as well as the audio pop-up.
        SessionShell::Options o = sessionOf(1, 3, 5, 4, look);
        // Extends the set-up that sessionOf prepared. The old edit is captured by value, so
        // assigning the result back to o.edit does not make it call itself. It runs first, because
        // it may set editSeed, which is then wrapped in turn.
        auto seed = [edit = o.edit](kel::test::ShellHarness::Setup& setup) {
            edit(setup);
            setup.editSeed = [inner = setup.editSeed](kelsim::Seed& seed) {
                // The earlier seed edit runs before the changes below, so these have the last
                // word. It must not be empty, as calling an empty std::function throws.
                inner(seed);
                for (auto& a : seed.activities)
                    if (a.id == "1008") {
                        // Entries are separated by commas, each a number and a label with a bar
                        // between them. The labels are percent-encoded: %20 is a space and %E9 is
                        // é as a single byte, not its two-byte UTF-8 form.
                        a.phoneNumbers = "+1 514 555 0142|Montr%E9al,1 800 555 0177|Sans%20frais";
                        a.roomPin = "5150";
                    }
            };
        };
        o.edit = seed;
        SessionShell s(o);
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        advance(1500);
        auto* streams = dynamic_cast<core::sync::module::streams::Streams*>(s.sync()->streams());
        ASSERT_TRUE(streams);
        // Replaced before any pop-up under test opens, so that each is drawn with the still
        // devices.
        streams->setMediaDevices(std::make_unique<StillDevices>());
        screen->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
        advance(500);
        struct Shot {
            const char* name;
            platform::display::DisplayObject* button;
            // The microphone button appears twice: it opens the audio choice until voice over IP
            // is enabled, and the audio pop-up afterwards.
            bool voiceOverIp;
        } shots[] = {
            {"camera", screen->cameraButton(), false},
            {"states", screen->stateButton(), false},
            {"info", screen->infoButton(), false},
            {"audio-choice", screen->microphoneButton(), false},
            {"audio", screen->microphoneButton(), true},
        };
        for (const Shot& shot : shots) {
            SCOPED_TRACE(shot.name);
            // On a phone the dial-in steps scroll and the list's edge cuts the panel's last line:
            // the tablet holds them whole.
            if (std::string(shot.name) == "audio-choice" && look.device != kel::test::session::kTablet.device)
                continue;
            // Not switched off again within a look, so the shot that needs it must stay last; the
            // next look starts with a new shell.
            if (shot.voiceOverIp) streams->setAudioEnabled(true);
            s.steps.tap(*shot.button);
            advance(1500);
            EXPECT_TRUE(s.matches(std::string("ui/views/references/topbar-") + shot.name));
            // Leaves nothing open for the next shot. "audio-choice" and "audio" share a button,
            // and a pop-up still open there could be closed by the tap meant to open the next.
            screen->popups().closeAll(false, base::ui::windows::WindowOpenerOptions(false));
            advance(500);
        }
    }
}
