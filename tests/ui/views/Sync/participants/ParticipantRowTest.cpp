/*
 * These tests drive one participant row at a time and read back what it draws: the talking pulse,
 * phone icon, state icon, veil, name, role, picture, conversation icon and unread badge. Each test
 * joins people through the fixture, calls show() to build the list, then sends user or chat events
 * and checks the row straight afterwards. The events travel from the fixture's dispatchers into
 * the users and chat models, and from there to the row. Positions are checked as exact numbers, so
 * a change to the row's layout has to be matched here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ui/PictureLoader.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"
#include "ui/views/Sync/participants/ChatMessageCount.h"
#include "ui/views/Sync/participants/ParticipantsArtwork.h"
#include "ui/views/Sync/participants/ParticipantsFixture.h"
#include "AudioActivityIndicator.h"
#include "ui/views/Sync/participants/ToAllItemUI.h"

namespace kel::test::participants {
namespace {

namespace art = ui::views::Sync::participants;
using Icon = ParticipantItemUI::Icon;

constexpr std::uint32_t P = EUserType::PARTICIPANT, PR = EUserType::PRESENTER, AN = EUserType::ANIMATOR;

class ParticipantRowTest : public ParticipantsFixture {
public:
    // Both flags travel in a single object because the phone event carries the whole phone state,
    // so turning the phone on or off also sends muted as false.
    void phone(std::uint32_t id, bool on) {
        data(UsersDataEvent::PHONE_USAGE, id, platform::Value::object({{"usingPhone", on}, {"muted", false}}));
    }
    void talk(std::uint32_t id, bool on) { data(UsersDataEvent::TALKING, id, platform::Value(on)); }
};

// The pulse and the phone icon share one column in a row 52 high. Each is centred when alone, and
// they are stacked when both are shown, so every event can move the other icon too.
TEST_F(ParticipantRowTest, theSoundColumnFollowsTalkingAndThePhone) {
    join({{20, "Ana", "Abel", P}, {21, "Bob", "Brun", PR}});
    show();
    auto& ana = row(20);
    // The height is read from the indicator rather than written as a number, so the expected
    // positions hold whatever size the artwork has.
    const double h = ana.indicator()->height();
    EXPECT_FALSE(ana.talkingShown());
    talk(20, true);
    ASSERT_TRUE(ana.talkingShown());
    // A participant without phone: the pulse sits near the middle.
    EXPECT_EQ(ana.indicator()->y(), (52 - h) / 2 + 2);
    // With both shown, the pulse moves up to 13 and the phone goes 8 below its lower edge. With a
    // pulse 20 high, that puts the phone at 13 + 20 + 8 = 41.
    phone(20, true);
    ASSERT_TRUE(ana.phoneShown());
    EXPECT_EQ(ana.indicator()->y(), 13);
    EXPECT_EQ(ana.phoneIcon()->y(), 13 + h + 8);
    EXPECT_DOUBLE_EQ(ana.phoneIcon()->height(), 13);
    talk(20, false);
    EXPECT_FALSE(ana.talkingShown());
    // Once talking stops, the phone has the column to itself and is centred at (52 - 13) / 2.0 =
    // 19.5. The 2.0 matters, because integer division would give 19.
    EXPECT_EQ(ana.phoneIcon()->y(), (52 - 13) / 2.0);
    phone(20, false);
    EXPECT_FALSE(ana.phoneShown());
    // A presenter's pulse stays high even without the phone.
    talk(21, true);
    EXPECT_EQ(row(21).indicator()->y(), 13);
}

TEST_F(ParticipantRowTest, eachStateHasItsIconAndAwayItsVeil) {
    join({{20, "Ana", "Abel"}});
    show();
    auto& ana = row(20);
    // The loop relies on the state values from HAND_UP to BUSY being consecutive, so a state added
    // between them is covered without changing the test.
    for (std::uint32_t state = EUserState::HAND_UP; state <= EUserState::BUSY; ++state) {
        SCOPED_TRACE(state);
        setState(20, state);
        EXPECT_EQ(ana.stateShown(), state);
        ASSERT_NE(ana.stateIcon(), nullptr);
        EXPECT_DOUBLE_EQ(ana.stateIcon()->width(), 15);
        EXPECT_EQ(ana.stateIcon()->x(), 240);
        // The veil belongs to AWAY alone. The loop goes through the states on one row, so a veil
        // left over from an earlier state would fail here.
        EXPECT_EQ(ana.veiled(), state == EUserState::AWAY);
    }
    // AWAY comes first so that there is both an icon and a veil to remove. Going back to NORMAL
    // must leave no icon object at all, not merely a hidden one.
    setState(20, EUserState::AWAY);
    setState(20, EUserState::NORMAL);
    EXPECT_EQ(ana.stateIcon(), nullptr);
    EXPECT_FALSE(ana.veiled());
}

// The state comes with the joining record and no STATE event follows, so the row has to draw it
// while it is being built.
TEST_F(ParticipantRowTest, aRowBuiltForAUserInAnotherStateDrawsIt) {
    join({{20, "Ana", "Abel", P, EUserState::AWAY}, {21, "Bob", "Brun", P, EUserState::HAND_UP}});
    show();
    EXPECT_TRUE(row(20).veiled());
    EXPECT_NE(row(20).stateIcon(), nullptr);
    EXPECT_EQ(row(21).stateShown(), EUserState::HAND_UP);
}

TEST_F(ParticipantRowTest, namesAndRolesArePlacedByType) {
    join({{20, "Ana", "Abel", P}, {21, "Bob", "Brun", PR}, {22, "Cy", "Cole", AN}});
    show();
    // The name starts after the role icon's space, 60 on a tablet and 55 elsewhere, then the
    // pulse's width and a gap of 5. With a pulse 10 wide that gives 75 or 70. The width is
    // reserved even while nobody talks, so names don't shift.
    const double nameX = (context.tablet() ? 60 : 55) + row(20).indicator()->width() + 5;
    // Without a role line, the name is centred at (52 - 22) / 2 = 15. With one, it moves up to 8
    // to leave room below.
    for (auto [id, y, role] : {std::tuple{20u, (52 - 22) / 2.0, ""}, std::tuple{21u, 8.0, "Presenter"},
                               std::tuple{22u, 8.0, "Leader"}}) {
        SCOPED_TRACE(id);
        auto& r = row(id);
        EXPECT_EQ(r.nameField()->x(), nameX);
        EXPECT_EQ(r.nameField()->y(), y);
        EXPECT_EQ(r.roleLabel(), role);
        // A plain participant has no role field, so there is no position to check for user 20.
        if (r.roleField()) {
            EXPECT_EQ(r.roleField()->x(), nameX);
            // The role line overlaps the name's text box by 2. With a text height of 20, it sits
            // at 8 + 20 - 2 = 26.
            EXPECT_EQ(r.roleField()->y(), 8 + r.nameField()->textHeight() - 2);
        }
    }
    EXPECT_EQ(row(20).nameLabel(), "Ana Abel");
}

TEST_F(ParticipantRowTest, aLongNameIsCroppedBeforeTheStateIconOrTheConversationIcon) {
    const std::string first = "Bartholomew-Alexandre", last = "Montgomery-Featherstonehaugh de la Tour";
    join({{20, first, last}});
    show();
    auto& r = row(20);
    const std::string full = first + " " + last;
    ASSERT_NE(r.nameLabel(), full);
    EXPECT_TRUE(r.nameLabel().ends_with("..."));
    const auto freeCropped = r.nameLabel();
    // Without a state icon, the name may run up to the conversation icon's margin, 15 short of the
    // row's right edge. The check is an upper limit because cropping removes whole characters.
    EXPECT_LE(r.nameField()->x() + r.nameField()->width(), r.background()->width() - 10 - 5);
    setState(20, EUserState::AGREE);
    EXPECT_TRUE(r.nameLabel().ends_with("..."));
    EXPECT_LT(r.nameLabel().size(), freeCropped.size());
    // The state icon starts at 240 and the name keeps 5 away from it, so the field ends at exactly
    // 235. The shorter room is why the label has fewer characters than freeCropped.
    EXPECT_EQ(r.nameField()->x() + r.nameField()->width(), 240 - 5);
}

// Tags and entities in a name must come out character for character. If the field parsed markup,
// the tags would vanish and the entity would turn into a single sign.
TEST_F(ParticipantRowTest, nameAndRoleAreShownAsPlainText) {
    join({{20, "<b>A</b>", "&lt;"}});
    show();
    EXPECT_EQ(row(20).nameLabel(), "<b>A</b> &lt;");
}

TEST_F(ParticipantRowTest, aPromotionChangesTheRoleIconAndLabelButNotTheBackground) {
    join({{20, "Ana", "Abel", P}});
    show();
    auto& r = row(20);
    EXPECT_EQ(r.roleIconType(), P);
    EXPECT_EQ(r.roleField(), nullptr);
    // Having the animator type is not the same as being the active animator. The type changes the
    // icon and label and keeps the normal background, while setAnimatorID below moves the user to
    // the pinned row, which has its own background.
    setType(20, AN);
    EXPECT_EQ(r.roleIconType(), AN);
    EXPECT_EQ(r.roleLabel(), "Leader");
    EXPECT_NE(dynamic_cast<art::ListNormalItem*>(r.background()), nullptr);
    setType(20, P);
    EXPECT_EQ(r.roleField(), nullptr);
    activity->setAnimatorID(20);
    EXPECT_NE(dynamic_cast<art::ListActiveAnimatorItem*>(view->activeAnimatorItem()->background()), nullptr);
}

TEST_F(ParticipantRowTest, onlyWebAddressesAreFetched) {
    for (auto [url, fetched] : {std::pair{"https://h.test/p.png", true}, std::pair{"HTTP://h.test/p.png", true},
                                std::pair{"file:///etc/passwd", false}, std::pair{"javascript:x", false},
                                std::pair{"", false}, std::pair{"http://", false}})
        EXPECT_EQ(ParticipantItemUI::fetchable(url), fetched) << url;
}

TEST_F(ParticipantRowTest, withoutAPictureTheRoleIconShowsAndThePhoneAtOnce) {
    // Ana has no picture address and Bob has one that may not be fetched. Both must end the same
    // way, with no picture object, the role icon in its place, and the phone shown without waiting
    // for a load.
    join({{20, "Ana", "Abel", PR, EUserState::NORMAL, "", true}, {21, "Bob", "Brun", P, EUserState::NORMAL, "file:///x", true}});
    show();
    for (std::uint32_t id : {20u, 21u}) {
        EXPECT_EQ(row(id).picture(), nullptr);
        ASSERT_NE(row(id).roleIcon(), nullptr);
        EXPECT_EQ(row(id).roleIcon()->x(), 6);
        EXPECT_EQ(row(id).roleIcon()->y(), 3);
        EXPECT_TRUE(row(id).phoneShown());
    }
}

TEST_F(ParticipantRowTest, aPictureThatFailsLeavesThePlaceholderAndThenShowsThePhone) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/p.png";
    join({{20, "Ana", "Abel", P, EUserState::NORMAL, url, true}});
    show();
    auto& r = row(20);
    ASSERT_NE(r.picture(), nullptr);
    // While the picture is still loading the phone stays hidden, although the record already says
    // it is in use. It appears once the load has settled, even when it failed.
    EXPECT_FALSE(r.phoneShown());
    ASSERT_TRUE(runUntil([&] { return r.pictureSettled(); }, 20000));
    EXPECT_NE(r.picture()->defaultImage(), nullptr);
    EXPECT_TRUE(r.phoneShown());
}

TEST_F(ParticipantRowTest, privateMessagesLightTheIconAndTheBadgeUntilSelected) {
    join({{20, "Ana", "Abel"}, {21, "Bob", "Brun"}});
    show();
    auto& ana = row(20);
    EXPECT_EQ(ana.conversationIcon(), Icon::NoConversation);
    EXPECT_FALSE(ana.badgeShown());
    deliver({message(20, EChatGroup::PRIVATE)});
    EXPECT_EQ(ana.conversationIcon(), Icon::InProgress);
    EXPECT_TRUE(ana.badgeShown());
    EXPECT_EQ(ana.badgeCount(), 1u);
    // Every entry of a batch counts, not only the first.
    deliver({message(21, EChatGroup::ALL), message(20, EChatGroup::PRIVATE), message(21, EChatGroup::PRIVATE)});
    // Ana's private message is the second entry of the batch and adds to the one she already had,
    // 1 + 1 = 2. Bob's private message goes to his own row, and his message to everyone goes to
    // the to-all item.
    EXPECT_EQ(ana.badgeCount(), 2u);
    EXPECT_EQ(row(21).badgeCount(), 1u);
    EXPECT_EQ(view->toAllItem()->badge().messageCount(), 1u);
    // Selection hides the badge at once; the conversation, marked read, keeps its icon.
    ana.eraseUnreadMessage();
    EXPECT_FALSE(ana.badgeShown());
    // Marking the conversation read comes after the row has already hidden its badge, and must not
    // bring the badge back.
    chat->tagMessage(EChatGroup::PRIVATE, 20);
    EXPECT_FALSE(ana.badgeShown());
    EXPECT_EQ(ana.conversationIcon(), Icon::InProgress);
    // The badge sits in the corner: 3 px from the right, 2 from the bottom.
    auto& bob = row(21);
    ASSERT_TRUE(bob.badgeShown());
    const auto& badge = *bob.badge();
    // The badge is placed by its centre, hence the half width and half height. In a row 300 wide,
    // a badge 20 wide has x = 300 - 10 - 3 = 287.
    EXPECT_EQ(badge.x(), bob.background()->width() - badge.badgeWidth() / 2 - 3);
    EXPECT_EQ(badge.y(), bob.background()->height() - badge.badgeHeight() / 2 - 2);
}

// Selecting a row lights its icon at once, before any message exists. Marking the conversation
// read makes the row look at the chat again, and with nothing exchanged the icon falls back.
TEST_F(ParticipantRowTest, selectingARowWithoutMessagesShowsInProgressUntilMarkedRead) {
    join({{20, "Ana", "Abel"}});
    show();
    auto& ana = row(20);
    ana.eraseUnreadMessage();
    EXPECT_EQ(ana.conversationIcon(), Icon::InProgress);
    chat->tagMessage(EChatGroup::PRIVATE, 20);
    EXPECT_EQ(ana.conversationIcon(), Icon::NoConversation);
}

// Unread messages to everyone are counted only for senders still present: 2, then 1 when Bob
// leaves, then 0, at which point the badge is hidden.
TEST_F(ParticipantRowTest, aSenderWhoLeftNoLongerCounts) {
    join({{20, "Ana", "Abel"}, {21, "Bob", "Brun"}});
    show();
    deliver({message(20, EChatGroup::ALL), message(21, EChatGroup::ALL)});
    auto& toAll = *view->toAllItem();
    EXPECT_EQ(toAll.badge().messageCount(), 2u);
    leave(21);
    EXPECT_EQ(toAll.badge().messageCount(), 1u);
    leave(20);
    EXPECT_FALSE(toAll.badgeShown());
}

TEST_F(ParticipantRowTest, afterUnloadNoEventReachesTheRow) {
    join({{20, "Ana", "Abel"}});
    show();
    ParticipantItemUI& r = row(20);
    // The press is made just before unload so that work it has deferred could still come due. The
    // later advance(200) gives it time to, and the row must stay unchanged.
    r.pressItemHandler();
    r.unload();
    talk(20, true);
    setState(20, EUserState::AWAY);
    setType(20, AN);
    deliver({message(20, EChatGroup::PRIVATE)});
    chat->dispatchTagMessage();
    advance(200);
    EXPECT_FALSE(r.talkingShown());
    EXPECT_FALSE(r.veiled());
}

}  // namespace
}  // namespace kel::test::participants
