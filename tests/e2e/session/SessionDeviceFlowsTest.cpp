// The user's own state and devices end to end against kel-sim as its own program: the state
// pop-up, and in the telephone or voice-over-IP room the audio choice, the test camera, the
// telephone line, muted and hung up; both looks, each once more cut at its middle step.
#include <gtest/gtest.h>

#include <typeinfo>

#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/UserCurrent.h"
#include "e2e/session/E2eSession.h"
#include "e2e/session/Flows.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/views/Sync/ViewAudio.h"
#include "ui/views/Sync/ViewAudioChoice.h"
#include "ui/views/Sync/ViewStates.h"
#include "ui/views/Sync/cameras/CamerasModule.h"
#include "ui/views/Sync/cameras/ViewCamera.h"

using namespace kel::test::e2e;
using core::sync::module::users::EUserState;
using ui::views::Sync::ViewAudio;
using ui::views::Sync::ViewAudioChoice;
using ui::views::Sync::ViewStates;
using ui::views::Sync::cameras::CamerasModule;
using ui::views::Sync::cameras::ViewCamera;

namespace {

template <class T>
T* popup(E2eSession& e) {
    T* shown = nullptr;
    if (!e.until([&] { return (shown = e.scene().first<T>()) != nullptr; })) return nullptr;
    e.wait(1000);  // its opening slide
    return e.scene().first<T>();
}

// The state pop-up from the top bar, one state tapped: sent with its key, the pop-up closed, the
// own state following the server.
bool chooseState(E2eSession& e, std::uint32_t state, const char* key) {
    e.tap(*e.screen()->stateButton());
    auto* view = popup<ViewStates>(e);
    if (!view) return false;
    const std::size_t sent = e.sim.count("changeUserState", e.me());
    e.tap(*view->button(ViewStates::buttonOf(state)));
    if (!e.until([&] { return e.sim.count("changeUserState", e.me()) == sent + 1; })) return false;
    const auto calls = e.sim.journal("changeUserState");
    EXPECT_NE(calls.back().line.find(key), std::string::npos) << calls.back().line;
    return e.until([&] { return !e.scene().first<ViewStates>() && e.sync()->myUser()->state() == state; });
}

std::string popupIds(ui::views::ViewCommunication& screen) {
    std::string ids = "pop-ups:";
    for (auto* w : screen.popups().instances()) ids += " " + w->id();
    ids += ", windows:";
    for (auto* w : screen.windows().instances()) {
        auto* shown = w->contents() ? w->contents()->activeView() : nullptr;
        ids += " " + w->id() + (shown ? std::string("(") + typeid(*shown).name() + ")" : "");
    }
    return ids;
}

}  // namespace

// Own state: hand up from the pop-up, then the current one tapped again sends "normal"; cut after
// the hand, the state pop-up still works after the return.
TEST(SessionDeviceFlows, ownStateWithAndWithoutACut) {
    eachLookAndCut({.shareScreen = false}, {kCarol}, [](E2eSession& e, bool cut) {
        ASSERT_TRUE(chooseState(e, EUserState::HAND_UP, "hand"));
        if (cut) {
            ASSERT_TRUE(e.dropAndReturn());
            expectWorkingAfterReturn(e, "p1");
        } else {
            e.tap(*e.screen()->stateButton());
            ASSERT_TRUE(popup<ViewStates>(e));
            EXPECT_TRUE(e.matches("states-hand"));
            e.tap(*e.screen()->stateButton());
            ASSERT_TRUE(e.until([&] { return !e.scene().first<ViewStates>(); }));
        }
        // The current state tapped again asks for the normal one.
        e.tap(*e.screen()->stateButton());
        auto* view = popup<ViewStates>(e);
        ASSERT_TRUE(view);
        e.tap(*view->button(ViewStates::buttonOf(e.sync()->myUser()->state())));
        EXPECT_TRUE(e.until([&] { return e.sync()->myUser()->state() == EUserState::NORMAL; }));
    });
}

// In the telephone or voice-over-IP room, given the camera and the microphone by the animator:
// voice over IP chosen from the audio choice, the test camera published from the camera pop-up
// (its tile in the strip), the telephone line dialled in, muted and hung up. Cut after the camera, the line is played after the return.
TEST(SessionDeviceFlows, voiceOverIpCameraAndDialInWithAndWithoutACut) {
    eachLookAndCut({.activity = "1002", .shareScreen = false}, {kCarol}, [](E2eSession& e, bool cut) {
        auto* screen = e.screen();
        // The animator gives the participant the camera and the microphone; their messages go. The
        // room asks how to join its audio, or the microphone button does.
        for (const char* right : {"camera", "micro"})
            ASSERT_TRUE(e.sim.control("right", {{"user", std::to_string(e.me())}, {"right", right}, {"flag", "1"}}));
        ASSERT_TRUE(e.until([&] { return e.sync()->myUser()->rights().camera && e.sync()->myUser()->rights().microphone; }));
        e.wait(500);
        const auto choiceOnly = [&] {
            for (auto* w : screen->popups().instances())
                if (w->id() != "audioChoice") return false;
            return true;
        };
        ASSERT_TRUE(e.until(choiceOnly)) << popupIds(*screen);
        ASSERT_TRUE(screen->microphoneButton());
        if (!screen->popups().get({}, "audioChoice")) e.tap(*screen->microphoneButton());
        auto* choice = popup<ViewAudioChoice>(e);
        ASSERT_TRUE(choice && choice->voiceIPButton());
        e.tap(*choice->voiceIPButton());
        EXPECT_TRUE(e.until([&] { return e.sim.count("changeAudioMode", e.me()) == 1; }));
        e.closeWindows();  // what the audio choice stood in front of (the phone's role warning)

        ASSERT_TRUE(e.until([&] { return screen->popups().length() == 0; })) << popupIds(*screen);
        ASSERT_TRUE(screen->cameraButton());
        const bool selectedBefore = screen->cameraButton()->selected();
        const auto at = Scene::worldBounds(*screen->cameraButton());
        e.tap(*screen->cameraButton());
        auto* camera = popup<ViewCamera>(e);
        ASSERT_TRUE(camera && camera->activationButton())
            << (camera ? "no activation button" : "no camera pop-up") << (selectedBefore ? ", selected before" : "")
            << ", button at " << at.x << "," << at.y << " " << at.width << "x" << at.height << ", under the tap "
            << under(e) << ", " << popupIds(*screen) << ", label "
            << (camera && camera->stateLabel() ? camera->stateLabel()->text() : "");
        e.tap(*camera->activationButton());
        EXPECT_TRUE(e.until([&] { return e.sim.count("sendWebcamLogin", e.me()) >= 1; }));
        auto* cameras = e.scene().named<CamerasModule>("cameras");
        ASSERT_TRUE(cameras);
        EXPECT_TRUE(e.until([&] { return cameras->length() == 1; }));
        e.tap(*screen->cameraButton());  // closed

        if (cut) {
            ASSERT_TRUE(e.dropAndReturn());
            expectWorkingAfterReturn(e, "p1");
        }
        ASSERT_TRUE(e.sim.control("phone", {{"user", std::to_string(e.me())}, {"using", "1"}}));
        e.tap(*screen->microphoneButton());
        auto* audio = popup<ViewAudio>(e);
        ASSERT_TRUE(audio && audio->activationButton());
        e.tap(*audio->activationButton());
        EXPECT_TRUE(e.until([&] { return e.sim.count("muteUser", e.me()) + e.sim.count("unmuteUser", e.me()) == 1; }));
        ASSERT_TRUE(e.sim.control("phone", {{"user", std::to_string(e.me())}, {"using", "0"}}));
        EXPECT_TRUE(e.until([&] { return e.scene().first<ViewAudioChoice>() != nullptr || !e.scene().first<ViewAudio>(); }));
    });
}
