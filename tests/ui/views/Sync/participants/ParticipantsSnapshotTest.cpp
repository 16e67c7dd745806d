/*
 * Compares the session screen, with the participants panel in it, against reference pictures on
 * each look. For each look, a new SessionShell enters the session, populate() makes the other
 * users act through the simulator, and the test waits until the list shows the results before
 * taking the first comparison. It then opens a break-out room and compares again. Waiting for the
 * right content matters, since a picture taken too early would differ from one run to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/sync/module/chat/EChatGroup.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/SimUser.h"
#include "support/session/SessionShell.h"
#include "ui/views/Sync/participants/ParticipantItemUI.h"
#include "ui/views/Sync/participants/ParticipantsModule.h"
#include "ui/views/Sync/participants/ViewParticipants.h"
#include "ui/views/ViewCommunication.h"

namespace kel::test::participants {
namespace {

using core::sync::module::chat::EChatGroup;
using kel::test::session::kLooks;
using kel::test::session::SessionShell;
using ui::views::Sync::participants::ParticipantsModule;
using ui::views::Sync::participants::ViewParticipants;

// The first three are accounts the simulator knows and join by name. The other four are made here
// by person().
constexpr std::uint32_t kAlice = 101, kBob = 102, kCarol = 103, kDan = 201, kEve = 202, kFay = 203, kGus = 204;

kelsim::SimUser person(std::uint32_t id, const char* first, const char* last, const char* type = "participant") {
    kelsim::SimUser u;
    u.id = id;
    u.firstName = first;
    u.lastName = last;
    u.type = type;
    return u;
}

ParticipantsModule* panelOf(ui::views::ViewCommunication& screen) {
    // The panel is found by its child name in the side column. The result is null if the child
    // isn't a ParticipantsModule.
    return dynamic_cast<ParticipantsModule*>(screen.sideColumn()->getChildByName("participantsPanel"));
}

// Alice's session screen in activity 1008 with the panel, on each look: Carol the animator,
// two hands up, a user on the phone who talks, one away, a presenter and unread messages.
class ParticipantsSnapshot : public ::testing::Test {
protected:
    static ViewParticipants* listOf(ui::views::ViewCommunication& screen) {
        auto* panel = panelOf(screen);
        // Null when the panel is missing, has no contents yet, or shows something other than the
        // list, so the caller checks the result once.
        return panel && panel->contents() ? dynamic_cast<ViewParticipants*>(panel->contents()->activeView()) : nullptr;
    }
    // The ASSERT macros return from the function they stand in, which therefore has to return
    // void. A failure here ends populate() and not the test that called it.
    static void populate(SessionShell& s) {
        auto& m = s.media();
        ASSERT_TRUE(m.joinAccount("1008", "102"));
        ASSERT_TRUE(m.joinAccount("1008", "103"));
        for (const auto& u : {person(kDan, "Dan", "Côté"), person(kEve, "Eve", "Lavoie"),
                              person(kFay, "Fay", "Martin"), person(kGus, "Gus", "Pelletier", "presentateur")})
            ASSERT_TRUE(m.join(s.room(), u));
        ASSERT_TRUE(s.control("animator", {{"user", std::to_string(kCarol)}}));
        ASSERT_TRUE(m.raiseHand(kBob, true));
        // Keeps the two raised hands apart in time, Bob's before Dan's, so that they don't arrive
        // together.
        advance(200);
        ASSERT_TRUE(m.raiseHand(kDan, true));
        ASSERT_TRUE(m.setState(kFay, "away"));
        ASSERT_TRUE(m.setPhone(kEve, true, false));
        ASSERT_TRUE(m.setTalking(kEve, true));
        // Two private messages from Bob give the badge count of 2 that the test waits for. The two
        // messages to everyone below come from different senders.
        ASSERT_TRUE(m.chat(kBob, "Une question", EChatGroup::PRIVATE, kAlice));
        ASSERT_TRUE(m.chat(kBob, "Encore une", EChatGroup::PRIVATE, kAlice));
        ASSERT_TRUE(m.chat(kEve, "Bonjour", EChatGroup::ALL));
        ASSERT_TRUE(m.chat(kGus, "Salut", EChatGroup::ALL));
    }
};

TEST_F(ParticipantsSnapshot, theListAndTheBreakOutHeaderOnTheTabletAndThePhone) {
    for (const auto& look : kLooks) {
        SCOPED_TRACE(look.name);
        // Each look gets its own session, so nothing from the previous look can show up in the
        // pictures.
        SessionShell s({.look = look});
        auto* screen = s.enter();
        ASSERT_TRUE(screen);
        ASSERT_NE(panelOf(*screen), nullptr);
        populate(s);
        ViewParticipants* list = listOf(*screen);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(runUntil([&] {
            auto* bob = list->item(kBob);
            // Seven people are present, Alice included. Carol is pinned as the active animator,
            // which leaves 6 in the list.
            return list->activeAnimatorItem() && list->listedIds().size() == 6 && bob && bob->badgeCount() == 2;
        }, 20000));
        EXPECT_TRUE(s.matches("ui/views/Sync/participants/references/participants"));

        s.media().openBreakOut(s.room(), 2, {kAlice, kBob, kEve});
        // The break-out room holds Alice, Bob and Eve, so the list shrinks to 3. If the wait times
        // out, the message shows whether the header or the number of users was wrong.
        ASSERT_TRUE(runUntil([&] { return list->breakOutHeader() && list->listedIds().size() == 3; }, 20000))
            << list->breakOutHeader() << " " << list->listedIds().size();
        advance(8000);  // the break-out notice hides
        EXPECT_TRUE(s.matches("ui/views/Sync/participants/references/participants-breakout"));
    }
}

}  // namespace
}  // namespace kel::test::participants
