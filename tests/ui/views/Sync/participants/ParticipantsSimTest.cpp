/*
 * Runs the panel inside a real client connected to the simulated server, so each change makes the
 * full trip over the session before the row shows it. Other participants act through media() or
 * control(), and since their effects arrive later, the tests wait with until() or listed() rather
 * than checking at once. Each test enters the session first and then calls openPanel(), which
 * waits for the chat data before building the panel. The account names, the server's ids and the
 * ids in the list must agree.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/PictureLoader.h"
#include "base/ui/ScreenFixture.h"
#include "core/Kel.h"
#include "support/session/SimSession.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/sharedObject/chat/ChatSO.h"
#include "core/sync/module/streams/Streams.h"
#include "core/sync/module/users/EUserState.h"
#include "kel-sim/MediaServer.h"
#include "platform/display/Stage.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "support/FakeShell.h"
#include "support/Loop.h"
#include "ui/views/Sync/participants/ParticipantItemUI.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/Sync/participants/ViewParticipants.h"
#include "ui/views/activities/LanguageScope.h"

namespace kel::test::participants {
namespace {

using core::sync::module::chat::EChatGroup;
using core::sync::module::users::EUserState;
using ui::views::Sync::participants::Conversation;
using ui::views::Sync::participants::ParticipantItemUI;
using ui::views::Sync::participants::ParticipantsModule;
using ui::views::Sync::participants::ParticipantsSession;
using ui::views::Sync::participants::ViewParticipants;

// These match the accounts the tests join: "102" is Bob and "103" is Carol. Alice is the local
// user.
constexpr std::uint32_t kAlice = 101, kBob = 102, kCarol = 103;

// The panel of Alice's client in activity 1008 of kel-sim, whose other participants the test
// makes act through the media server's controls. A conversation opens as a stand-in screen in
// the panel's stack.
class ParticipantsSim : public kel::test::sync::SimSession {
protected:
    void SetUp() override {
        SimSession::SetUp();
        // The address is known only once the base SetUp has started the simulator, so the order of
        // these two lines matters.
        kel.setServerURL(sim->url());
        base::app::App::settings().clickDelay = 100;
    }
    void TearDown() override {
        // The panel is unloaded and taken off the stage while the session still exists, since it
        // holds pointers to the session's models. The application settings are shared between
        // tests, so the short click delay is put back to its default.
        if (panel) panel->unload();
        stage.removeChildren();
        base::app::App::settings() = {};
        SimSession::TearDown();
    }

    // The session screen's part: the chat object connected, then the panel.
    void openPanel() {
        using core::sync::sharedObject::chat::ChatSO;
        sync().chatSO()->connect();
        sync().activitySO()->connect();
        // The message count is a number only once the shared object's first data has arrived.
        // Building the panel earlier would make the test depend on timing.
        ASSERT_TRUE(until([&] { return dynamic_cast<ChatSO&>(*sync().chatSO()).get(ChatSO::MESSAGE_COUNT).isNumber(); }));
        ParticipantsSession s;
        s.context = &shell.context;
        s.users = sync().users();
        s.activity = sync().activity();
        s.chat = sync().chat();
        s.streams = dynamic_cast<core::sync::module::streams::Streams*>(sync().streams());
        s.roomType = sync().config()->session().roomType();
        // The request is recorded, then a plain screen is pushed on the same stack, so going back
        // to the list can be tested without a real conversation.
        s.openConversation = [this](base::ui::views::Views& stack, const Conversation& c) {
            opened.push_back(c);
            (void)stack.show(base::ui::views::ViewClass::of<kel::test::ScreenB>());
        };
        auto owned = std::make_unique<ParticipantsModule>(std::move(s));
        owned->move(0, 40);
        panel = &stage.addChild(std::move(owned));
        // The stage is 600 high and the panel starts at 40, so 560 fills the rest.
        panel->setSize(300, 560);
    }
    ViewParticipants& list() {
        // The front of the stack is used rather than the active view, so the list can still be
        // reached while a conversation covers it.
        return *dynamic_cast<ViewParticipants*>(panel->contents()->views().front());
    }
    ParticipantItemUI* row(std::uint32_t id) {
        // Returns null when the user is neither listed nor pinned. Wait for the user with listed()
        // or until() before using the result.
        if (auto* r = list().item(id)) return r;
        auto* pinned = list().activeAnimatorItem();
        return pinned && pinned->user().id() == id ? pinned : nullptr;
    }
    bool until(const std::function<bool()>& done) { return runUntil(done, 20000); }
    // A control of kel-sim, as a tester would post it.
    static int control(const std::string& query) {
        httplib::Client client(sim->url());
        const auto answer = client.Post("/_sim/" + query, "", "text/plain");
        // No answer gives 0, which equals no HTTP status, so a failed connection can't pass for a
        // reply.
        return answer ? answer->status : 0;
    }
    ::testing::AssertionResult listed(const std::vector<std::uint32_t>& ids) {
        // The ids alone aren't enough: a pending sort could still change the order just after they
        // matched. On a timeout the failure prints the ids that were really there.
        if (until([&] { return list().listedIds() == ids && !list().sortPending(); })) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "listed:";
        for (auto id : list().listedIds()) failure << " " << id;
        return failure;
    }

    // The shell is made from the texts and the client, and the input objects from the stage, so
    // each must be declared after what it uses.
    InLanguage english{"en-CA"};
    core::Kel kel{2};
    FakeShell shell{english.texts(), kel};
    platform::display::Stage stage{400, 600};
    platform::input::InputManager input{stage};
    platform::input::InputInjector inject{input};
    ParticipantsModule* panel = nullptr;
    std::vector<Conversation> opened;
};

TEST_F(ParticipantsSim, theRowsFollowTheSessionAndATapOpensThePrivateConversation) {
    // Carol joins before Alice enters and Bob joins after, which covers both the first list of
    // users and a later arrival.
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(enter());
    openPanel();
    ASSERT_TRUE(listed({kCarol, kAlice}));  // Roy, Tremblay
    EXPECT_EQ(list().countLabel()->text(), "2 connected");

    ASSERT_TRUE(media().joinAccount("1008", "102"));
    ASSERT_TRUE(listed({kBob, kCarol, kAlice}));  // Gagnon
    ASSERT_TRUE(until([&] { return row(kBob)->pictureSettled(); }));
    ASSERT_NE(row(kBob)->picture(), nullptr);
    // The outer picture object exists as soon as there is an address to fetch, while the inner one
    // shows that the image was really loaded.
    EXPECT_NE(row(kBob)->picture()->picture(), nullptr);

    ASSERT_TRUE(media().raiseHand(kCarol, true));
    // A raised hand puts Carol ahead of Bob, although her last name sorts after his.
    ASSERT_TRUE(listed({kCarol, kBob, kAlice}));
    ASSERT_TRUE(media().setState(kBob, "away"));
    ASSERT_TRUE(until([&] { return row(kBob)->veiled(); }));
    ASSERT_TRUE(media().setPhone(kBob, true, false));
    ASSERT_TRUE(media().setTalking(kBob, true));
    ASSERT_TRUE(until([&] { return row(kBob)->phoneShown() && row(kBob)->talkingShown(); }));
    // This role gives Bob the leader's label but leaves him in the list. Only the active animator,
    // set below for Carol, is pinned.
    ASSERT_TRUE(media().setRole(kBob, "animateur"));
    ASSERT_TRUE(until([&] { return row(kBob)->roleLabel() == "Leader"; }));

    ASSERT_TRUE(media().chat(kBob, "Psst", EChatGroup::PRIVATE, kAlice));
    ASSERT_TRUE(until([&] { return row(kBob)->badgeShown() && row(kBob)->badgeCount() == 1; }));

    EXPECT_EQ(control("animator?user=x"), 400);
    ASSERT_EQ(control("animator?user=103"), 200);
    ASSERT_TRUE(until([&] { return list().activeAnimatorItem() && list().activeAnimatorItem()->user().id() == kCarol; }));
    // Carol has left the list for the pinned row, so two ids remain although three people are
    // present.
    ASSERT_TRUE(listed({kBob, kAlice}));

    // A tap on Bob's row opens the conversation with him, once; back shows the same list.
    ParticipantItemUI& bob = *row(kBob);
    // The bounds are taken in stage coordinates, which is what the injected click expects. The
    // offsets 150 and 20 land in the middle part of the row, away from its edges.
    const auto b = bob.getBounds(stage);
    inject.click(b.x + 150, b.y + 20);
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    // This runs well past the click delay of 100, so a second opening caused by the same tap would
    // be in the list compared below.
    advance(500);
    EXPECT_EQ(opened, (std::vector<Conversation>{{EChatGroup::PRIVATE, kBob, ""}}));
    EXPECT_FALSE(bob.badgeShown());
    // The list is remembered before going back, to prove that it was kept and not built again.
    ViewParticipants* before = &list();
    (void)panel->contents()->showPrevious();
    advance(500);
    EXPECT_EQ(panel->contents()->activeView(), before);

    // Carol, listed again, still has her hand up.
    ASSERT_EQ(control("animator?user=0"), 200);
    ASSERT_TRUE(listed({kCarol, kBob, kAlice}));
    ASSERT_TRUE(media().leave(kBob));
    ASSERT_TRUE(listed({kCarol, kAlice}));
    EXPECT_EQ(list().countLabel()->text(), "2 connected");
}

TEST_F(ParticipantsSim, aBreakOutRoomListsItsUsersUnderItsHeader) {
    ASSERT_TRUE(media().joinAccount("1008", "103"));
    ASSERT_TRUE(media().joinAccount("1008", "102"));
    ASSERT_TRUE(enter());
    openPanel();
    ASSERT_TRUE(listed({kBob, kCarol, kAlice}));
    // Bob is left out of the room. Alice's list must drop him although he is still in the session,
    // and the count must follow the room: 2, not 3.
    media().openBreakOut(room(), 2, {kAlice, kCarol});
    ASSERT_TRUE(until([&] { return list().breakOutHeader(); }));
    ASSERT_TRUE(listed({kCarol, kAlice}));
    EXPECT_EQ(list().countLabel()->text(), "2 connected");
    // Closing the room removes the header and brings Bob back in his sorted place, without his
    // joining again.
    media().closeBreakOut(room());
    ASSERT_TRUE(until([&] { return !list().breakOutHeader(); }));
    ASSERT_TRUE(listed({kBob, kCarol, kAlice}));
}

}  // namespace
}  // namespace kel::test::participants
