// The audio-mode choice and the voice-over-IP pop-overs over a session screen in kel-sim: the
// choice by audio type, voice over IP chosen, dialling in and hanging up, the telephone line
// muted and opened, the microphone right withdrawn and given back, the microphone list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AudioActivityIndicator.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/windows/Window.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "platform/media/Camera.h"
#include "platform/media/Microphone.h"
#include "core/sync/module/streams/Streams.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/Loop.h"
#include "ui/views/Sync/PopAnchor.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonNavigation.h"
#include "ui/lists/ListBox.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/PhoneNumbersModule.h"
#include "ui/views/Sync/ViewAudio.h"
#include "ui/views/Sync/ViewAudioChoice.h"

namespace {

using kel::test::advance;
using kel::test::runUntil;
using kel::test::session::Look;
using kel::test::session::SessionShell;
using ui::views::Sync::ViewAudio;
using ui::views::Sync::ViewAudioChoice;

constexpr std::uint32_t kAlice = 101;

// Devices by name only: none of them opens.
class NamedDevices : public core::sync::module::streams::IMediaDevices {
public:
    // The names are fixed for the object's life. An empty list stands for a machine without
    // microphones; to change the list, a test installs another object.
    explicit NamedDevices(std::vector<std::string> microphones) : _microphones(std::move(microphones)) {}
    std::vector<std::string> cameraNames() override { return {}; }
    std::vector<std::string> microphoneNames() override { return _microphones; }
    std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>&) override { return nullptr; }
    MicrophoneLookup microphone(const std::optional<std::string>&) override { return {}; }

private:
    std::vector<std::string> _microphones;
};

// A session of Alice's in the activity, with an anchor for the pop-overs at the top right.
struct AudioSession {
    explicit AudioSession(const std::string& activity, Look look = kel::test::session::kTablet,
                          std::function<void(kelsim::Seed&)> seed = {})
        : s({.look = look, .activity = activity, .edit = [seed](kel::test::ShellHarness::Setup& h) {
                 // An empty function would throw when called, so the setup's seed editor is
                 // touched only when a test passes one.
                 if (seed) h.editSeed = seed;
             }}) {
        screen = s.enter();
        // If the entry fails, screen and anchor stay null and the tests stop at their own check of
        // the screen. The other helpers, except the calls to the server, rely on that check having
        // passed.
        if (!screen) return;
        anchor = &kel::test::popAnchor(*screen, 120);
    }
    base::ui::windows::Window& open(const ui::views::Sync::DevicePop& pop, const base::ui::views::ViewClass& view) {
        auto& w = ui::views::Sync::openDevicePop(*screen, pop, view, anchor);
        // Until its slide is over: the slide's shield takes the presses until then.
        advance(1500);
        return w;
    }
    template <class V>
    V* content(base::ui::windows::Window& w) {
        // Null for a closed window, for one without contents and for a view of another class. The
        // same window can change its view, so tests ask again after each event rather than keep
        // the old pointer.
        return w.opened() && w.contents() ? dynamic_cast<V*>(w.contents()->activeView()) : nullptr;
    }
    // Whether the pop-over of that id is open (a closed one is deleted soon after).
    bool shown(const std::string& id) const {
        auto* w = screen->popups().get({}, id);
        // Covers both stages of closing: the window still found but no longer open, and the window
        // already gone.
        return w && w->opened();
    }
    // Counts over the whole session, so a later step expects the running total and not a fresh
    // count.
    std::size_t calls(const std::string& name) const { return s.media().journalOf(name).size(); }
    std::string text(const std::string& key) const { return s.shell.app->texts().getText(key); }
    void control(const std::string& name, std::multimap<std::string, std::string> params) {
        // Alice's id is added to whatever the caller passes. A multimap keeps duplicates, so
        // callers leave "user" out.
        params.emplace("user", std::to_string(kAlice));
        s.control(name, params);
        // Leaves time for the server's change to reach the client, so the checks after this call
        // can be made at once.
        advance(300);
    }

    SessionShell s;
    ui::views::ViewCommunication* screen = nullptr;
    platform::display::Sprite* anchor = nullptr;
};

// Each case enters a session of its own, and the trace names the activity in a failure. A failed
// ASSERT leaves the whole test, so the cases after it do not run.
TEST(AudioChoiceTest, PromptStepsAndVoiceOverIpButtonFollowTheAudioType) {
    struct Case {
        const char* activity;
        const char* prompt;  // key, or none
        std::size_t steps;
        bool button;
    };
    // The columns vary separately: 1001 has no prompt and yet three steps, 1003 has a prompt but
    // only two steps, and 1002 alone offers the voice-over-IP button.
    const Case cases[] = {
        {"1001", nullptr, 3, false},  // voice over IP: the numbers shown all the same
        {"1009", "views.viewCommunication.audioChoicePopup.phonePrompt", 3, false},
        {"1003", "views.viewCommunication.audioChoicePopup.phoneCustomPrompt", 2, false},
        {"1002", "views.viewCommunication.audioChoicePopup.phoneVoiceIPPrompt", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activity);
        AudioSession a(c.activity);
        ASSERT_TRUE(a.screen);
        auto& w = a.open(ui::views::Sync::kAudioChoicePop, base::ui::views::ViewClass::of<ViewAudioChoice>());
        auto* view = a.content<ViewAudioChoice>(w);
        ASSERT_TRUE(view);
        EXPECT_EQ(w.title(), a.text("views.viewCommunication.audioChoicePopup.title"));
        EXPECT_EQ(view->prompt()->text(), c.prompt ? a.text(c.prompt) : "");
        EXPECT_EQ(view->phoneNumbersModule()->stepLabels().size(), c.steps);
        EXPECT_EQ(view->voiceIPButton() != nullptr, c.button);
        // The section starts 25 below the prompt and shows the whole list.
        EXPECT_NEAR(view->phoneInfoBg()->y(), view->prompt()->textHeight() + 25, 1);
        // The height is 40 above the list, the list rounded down, and 15 below it: a block of
        // 100.6 gives 40 + 100 + 15 = 155, accepted within 1.
        EXPECT_NEAR(view->sectionHeight(), 40 + std::floor(view->phoneNumbersModule()->blockHeight()) + 15, 1);
    }
}

TEST(AudioChoiceTest, VoiceOverIpIsChosenOnceAndThePopOverCloses) {
    AudioSession a("1002");
    ASSERT_TRUE(a.screen);
    // The rest of the test means something only if audio starts switched off, so this stops it
    // otherwise.
    ASSERT_FALSE(a.s.sync()->streams()->audioEnabled());
    auto& w = a.open(ui::views::Sync::kAudioChoicePop, base::ui::views::ViewClass::of<ViewAudioChoice>());
    auto* view = a.content<ViewAudioChoice>(w);
    ASSERT_TRUE(view && view->voiceIPButton());
    EXPECT_FALSE(view->voiceIPButton()->emphasized());
    a.s.steps.tap(*view->voiceIPButton());
    // The call is counted on the server's side, so the test waits for it to arrive before it looks
    // at the client's state.
    EXPECT_TRUE(runUntil([&] { return a.calls("changeAudioMode") == 1; }));
    EXPECT_TRUE(a.s.sync()->streams()->audioEnabled());
    EXPECT_FALSE(a.shown("audioChoice"));

    // Shown again with voice over IP on: emphasized, and a tap changes nothing.
    auto& again = a.open(ui::views::Sync::kAudioChoicePop, base::ui::views::ViewClass::of<ViewAudioChoice>());
    // The first view belonged to the window that closed, so the pointer is taken again from the
    // new one.
    view = a.content<ViewAudioChoice>(again);
    ASSERT_TRUE(view && view->voiceIPButton());
    EXPECT_TRUE(view->voiceIPButton()->emphasized());
    a.s.steps.tap(*view->voiceIPButton());
    // There is no event to wait for when nothing should happen. Time is let pass instead, and the
    // count must still be 1 from the first tap.
    advance(500);
    EXPECT_EQ(a.calls("changeAudioMode"), 1u);
    EXPECT_FALSE(a.shown("audioChoice"));
}

// The two blocks send the same telephone event to an open choice. Each has its own scope, so the
// first session is gone before the second is entered.
TEST(AudioChoiceTest, DiallingInShowsTheLineSwitchOrClosesInASeminar) {
    {
        AudioSession a("1002");
        ASSERT_TRUE(a.screen);
        auto& w = a.open(ui::views::Sync::kAudioChoicePop, base::ui::views::ViewClass::of<ViewAudioChoice>());
        ASSERT_TRUE(a.content<ViewAudioChoice>(w));
        a.control("phone", {{"using", "1"}, {"muted", "0"}});
        // The window opened for the choice is still the same object; only its view and title have
        // changed.
        auto* audio = a.content<ViewAudio>(w);
        ASSERT_TRUE(audio);
        EXPECT_EQ(w.title(), a.text("views.viewCommunication.audioPopup.title_voip"));
        EXPECT_TRUE(audio->active());
    }
    {
        AudioSession a("1002", kel::test::session::kTablet, [](kelsim::Seed& seed) {
            for (auto& act : seed.activities)
                if (act.id == "1002") act.roomType = 2;
        });
        ASSERT_TRUE(a.screen);
        auto& w = a.open(ui::views::Sync::kAudioChoicePop, base::ui::views::ViewClass::of<ViewAudioChoice>());
        ASSERT_TRUE(a.content<ViewAudioChoice>(w));
        a.control("phone", {{"using", "1"}, {"muted", "0"}});
        EXPECT_FALSE(a.shown("audioChoice"));
    }
}

TEST(AudioChoiceTest, AShortScreenScrollsTheListAndKeepsTheBandAndALine) {
    // Twelve numbers do not fit on a phone's screen.
    AudioSession a("1002", kel::test::session::kPhone, [](kelsim::Seed& seed) {
        std::string numbers;
        // Builds a comma-separated list of number|label pairs. Starting at 10 keeps two digits
        // throughout, so the endings run from 0110 to 0121, and the first entry has no comma
        // before it.
        for (int i = 0; i < 12; ++i) numbers += (i ? "," : "") + std::string("+1 514 555 01") + std::to_string(10 + i) + "|Ligne";
        for (auto& act : seed.activities)
            if (act.id == "1002") act.phoneNumbers = numbers;
    });
    ASSERT_TRUE(a.screen);
    auto& w = a.open(ui::views::Sync::kAudioChoicePop, base::ui::views::ViewClass::of<ViewAudioChoice>());
    auto* view = a.content<ViewAudioChoice>(w);
    ASSERT_TRUE(view);
    // The height that the section would have if the whole list were shown, by the same sum as in
    // the test of the audio types.
    const double wanted = 40 + std::floor(view->phoneNumbersModule()->blockHeight()) + 15;
    EXPECT_LT(view->sectionHeight(), wanted);
    const double line = view->phoneNumbersModule()->stepLabels().front()->height();
    // However short the screen, one line must remain between the margins: with a line of 20 the
    // section is at least 40 + 20 + 15 - 1 = 74 high.
    EXPECT_GE(view->sectionHeight(), 40 + line + 15 - 1);
    // The panel ends on the screen.
    const double bottom = view->phoneInfoBg()->localToGlobal({0, view->sectionHeight()}).y;
    EXPECT_LE(bottom, a.screen->stage()->stageHeight());
}

TEST(ViewAudioTest, TheLineSwitchMutesAndOpensThroughTheServer) {
    AudioSession a("1002");
    ASSERT_TRUE(a.screen);
    // The telephone is in use before the pop-over opens, so the view has to take its state from
    // the session and not from an event.
    a.control("phone", {{"using", "1"}, {"muted", "0"}});
    auto& w = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    auto* view = a.content<ViewAudio>(w);
    ASSERT_TRUE(view && view->activationButton());
    EXPECT_TRUE(view->active());
    EXPECT_TRUE(view->activationButton()->selected());
    EXPECT_TRUE(view->activationButton()->emphasized());
    EXPECT_TRUE(view->activationButton()->enabled());
    EXPECT_EQ(view->activationButton()->label(), a.text("views.viewCommunication.audioPopup.deactivateBtn"));
    ASSERT_TRUE(view->changeModeButton());
    // Compares the lower button's top with the upper one's bottom plus 26: for a toggle at 50 that
    // is 40 high, the second button starts at 116 or lower.
    EXPECT_GE(view->changeModeButton()->y(), view->activationButton()->y() + view->activationButton()->height() + 26);

    a.s.steps.tap(*view->activationButton());
    // Tapping an open line asks the server to mute it, and that same tap closes the pop-over.
    EXPECT_TRUE(runUntil([&] { return a.calls("muteUser") == 1; }));
    EXPECT_FALSE(a.shown("audio"));
    advance(500);

    auto& again = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    view = a.content<ViewAudio>(again);
    ASSERT_TRUE(view && view->activationButton());
    // A new view shows the muted line, so the state outlives the pop-over in which it was changed.
    EXPECT_FALSE(view->active());
    // The server opens the line: active, with no call of ours.
    a.control("mute", {{"muted", "0"}});
    EXPECT_TRUE(view->active());
    EXPECT_EQ(a.calls("unmuteUser"), 0u);
    // Muted again, so that the next tap has a closed line to open and must send unmuteUser.
    a.control("mute", {{"muted", "1"}});
    EXPECT_FALSE(view->active());
    a.s.steps.tap(*view->activationButton());
    EXPECT_TRUE(runUntil([&] { return a.calls("unmuteUser") == 1; }));

    // Hanging up turns the pop-over into the audio-mode choice.
    auto& third = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    ASSERT_TRUE(a.content<ViewAudio>(third));
    // The reverse of dialling in: the open window is kept and its content goes from the line
    // switch back to the choice.
    a.control("phone", {{"using", "0"}});
    EXPECT_TRUE(a.content<ViewAudioChoice>(third));
    EXPECT_EQ(third.title(), a.text("views.viewCommunication.audioChoicePopup.title"));
}

TEST(ViewAudioTest, RightWithdrawnAndGivenBackAndTheMicrophoneList) {
    AudioSession a("1001");
    ASSERT_TRUE(a.screen);
    // The devices are replaced through the concrete class, so the test stops here if the session's
    // streams are of another one.
    auto* streams = dynamic_cast<core::sync::module::streams::Streams*>(a.s.sync()->streams());
    ASSERT_TRUE(streams);
    // Installed before the pop-over opens, so that its list is made from these three names.
    streams->setMediaDevices(std::make_unique<NamedDevices>(std::vector<std::string>{"Micro A", "Micro B", "Micro C"}));
    auto& w = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    auto* view = a.content<ViewAudio>(w);
    ASSERT_TRUE(view && view->activationButton());
    // With voice over IP as this activity's mode, there is no button to change to another.
    EXPECT_FALSE(view->changeModeButton());
    EXPECT_FALSE(view->active());
    // The test microphones: a list whose first entry is the automatic one.
    ASSERT_TRUE(view->devicesList());
    EXPECT_EQ(view->devicesList()->selectedIndex(), 0);
    EXPECT_EQ(view->devicesList()->label(), a.text("views.viewCommunication.audioPopup.deviceAuto"));
    // Three names and the automatic entry make four.
    EXPECT_EQ(view->devicesList()->length(), 4u);

    // A right that changes after the entry's grace closes the pop-over for the screen's message;
    // opened again, it reads the new right.
    a.control("right", {{"right", "micro"}, {"flag", "0"}});
    EXPECT_FALSE(a.shown(ui::views::Sync::kAudioPop.id));
    auto& withdrawn = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    view = a.content<ViewAudio>(withdrawn);
    ASSERT_TRUE(view);
    // Without the right there is no toggle at all, only a text; this differs from a missing
    // microphone, where the toggle is there but disabled.
    EXPECT_FALSE(view->activationButton());
    EXPECT_EQ(view->stateLabel()->text(), a.text("views.viewCommunication.audioRight.noRight"));
    a.control("right", {{"right", "micro"}, {"flag", "1"}});
    auto& given = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    view = a.content<ViewAudio>(given);
    ASSERT_TRUE(view && view->activationButton());
    EXPECT_TRUE(view->activationButton()->enabled());
    // Getting the right back makes the toggle usable but does not switch the microphone on.
    EXPECT_FALSE(view->activationButton()->selected());

    // Choosing a microphone stores its name.
    ASSERT_TRUE(view->devicesList());
    // The automatic entry at 0 shifts the names by one: index 1 is "Micro A" and index 2 is "Micro
    // B".
    view->devicesList()->setSelectedIndex(2);
    EXPECT_EQ(streams->microphoneName(), std::optional<std::string>("Micro B"));

    // Without microphones the toggle stays but cannot be used, and there is no list.
    streams->setMediaDevices(std::make_unique<NamedDevices>(std::vector<std::string>{}));
    // The pop-over on screen was opened with the earlier devices. It is closed and given time to
    // go, so that the next one is a new window that reads the empty list.
    given.close();
    advance(1000);
    auto& bare = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    view = a.content<ViewAudio>(bare);
    ASSERT_TRUE(view && view->activationButton());
    EXPECT_FALSE(view->activationButton()->enabled());
    EXPECT_FALSE(view->devicesList());
    // On the telephone the line switch works without a microphone.
    bare.close();
    advance(1000);
    // Muted but in use: the toggle must be enabled although the empty device list is still
    // installed.
    a.control("phone", {{"using", "1"}, {"muted", "1"}});
    auto& phone = a.open(ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ViewAudio>());
    view = a.content<ViewAudio>(phone);
    ASSERT_TRUE(view && view->activationButton());
    EXPECT_TRUE(view->activationButton()->enabled());
}

}  // namespace
