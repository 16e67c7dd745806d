/*
 * Drives the participants list through joins, departures, type changes, break-outs and touches,
 * and checks which rows stand in it, in what order, and which conversation a tap opens. The order
 * cases are plain data: one parameterised test joins a case's people, shows the view, runs the
 * steps with a sort after each, then compares ids, pinned row, count and layout. The other tests
 * call the fixture directly for badge recounts, scroll position, the chat rows and touches.
 * Expected ids include kMe, the user himself, who has a row unless he is pinned or his type keeps
 * him out of a seminar's list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/sync/activity/Activity.h"
#include "ui/views/Sync/participants/ParticipantsFixture.h"
#include "ui/views/Sync/participants/ToAllAnimatorsItemUI.h"
#include "ui/views/Sync/participants/ToAllItemUI.h"

namespace kel::test::participants {
namespace {

using Step = std::function<void(ParticipantsFixture&)>;

// A case of the list's order and membership: who joins, what happens, the rows that stand in
// the list afterwards (in order), the pinned animator (0 for none) and the header's count.
struct OrderCase {
    const char* name;
    std::uint32_t roomType;
    std::uint32_t myType;
    std::vector<Person> people;
    std::vector<Step> steps;
    Ids listed;
    std::uint32_t pinned;
    std::string count;
};

constexpr std::uint32_t P = EUserType::PARTICIPANT, PR = EUserType::PRESENTER, AN = EUserType::ANIMATOR;
constexpr std::uint32_t HAND = EUserState::HAND_UP, NORMAL = EUserState::NORMAL;

// Each step runs, then the frame's sort.
Step hand(std::uint32_t id, bool up) {
    // Captures by value: the step is stored in the table and runs long after this call has
    // returned, so a reference to id or up would dangle.
    return [=](ParticipantsFixture& f) { f.setState(id, up ? HAND : NORMAL); };
}
// The id is signed because -1 stands for no animator, as in the animatorToNone case.
Step animator(std::int32_t id) {
    return [=](ParticipantsFixture& f) { f.activity->setAnimatorID(id); };
}
Step type(std::uint32_t id, std::uint32_t t) {
    return [=](ParticipantsFixture& f) { f.setType(id, t); };
}
// Sends the whole record again for a person who has already joined, where type() changes the type
// alone. The seminar cases run a promotion and a demotion through both paths, since either must
// add or remove the row.
Step resend(Person p) {
    return [=](ParticipantsFixture& f) { f.resend(p); };
}
// The cases put kMe among the members, so the room is the user's own and the people left out of it
// lose their rows.
Step breakOut(std::vector<std::uint32_t> members) {
    return [=](ParticipantsFixture& f) { f.activity->activateBreakOut(5, members); };
}
Step breakOutEnds() {
    return [](ParticipantsFixture& f) { f.activity->deactivateBreakOut({}, true, true, true); };
}
Step leave(std::uint32_t id) {
    return [=](ParticipantsFixture& f) { f.leave(id); };
}

// The last names tell a collator from a byte comparison: in bytes "Élise" would come last, as É
// lies above the ASCII letters, yet 21 is expected first. "eve" and "Eve" count as equal, so the
// first names decide and Al (23) stands before Cy (22).
const std::vector<Person> kFour{{20, "Ana", "zoé"}, {21, "Bob", "Élise"}, {22, "Cy", "eve"}, {23, "Al", "Eve"}};
// The last names rise with the ids, so the resting order is 20, 21, 22 and then kMe; a different
// order in an expectation comes from the case's steps.
const std::vector<Person> kThree{{20, "Ana", "Abel"}, {21, "Bob", "Brun"}, {22, "Cy", "Cole"}};

// The count takes in the user and the pinned animator: with 21 pinned, three ids are listed for "4
// connected". In a seminar (room type 2 here) plain participants are neither listed nor counted,
// the user included. Raised hands stand above the names in the order they went up: 22 then 20
// gives 22, 20, 21, kMe. A late joiner with his hand up goes below those hands, even when his name
// would sort first, as "Aaron" does.
const OrderCase kOrderCases[] = {
    {"accentsAndCaseUnderTheCollatorThenFirstName", 1, P, kFour, {}, {21, 23, 22, kMe, 20}, 0, "5 connected"},
    {"equalNamesByFirstNameThenId", 1, P, {{31, "Lee", "Lee"}, {30, "Lee", "Lee"}, {29, "Kim", "Lee"}}, {},
     {29, 30, 31, kMe}, 0, "4 connected"},
    {"handsInRaisingOrder", 1, P, kThree, {hand(22, true), hand(20, true)}, {22, 20, 21, kMe}, 0, "4 connected"},
    {"aLoweredHandGoesBackInPlace", 1, P, kThree, {hand(22, true), hand(20, true), hand(22, false)},
     {20, 21, 22, kMe}, 0, "4 connected"},
    {"aUserJoiningWithHisHandUpGoesBelowTheHandsUp", 1, P,
     {{20, "Ana", "Abel", P, HAND}, {21, "Bob", "Brun"}},
     {hand(21, true), [](ParticipantsFixture& f) { f.join({{22, "Cy", "Aaron", P, HAND}}); }},
     {20, 21, 22, kMe}, 0, "4 connected"},
    {"theAnimatorIsPinnedNotListed", 1, P, kThree, {animator(21)}, {20, 22, kMe}, 21, "4 connected"},
    {"animatorAToB", 1, P, kThree, {animator(21), animator(22)}, {20, 21, kMe}, 22, "4 connected"},
    {"animatorToNone", 1, P, kThree, {animator(21), animator(-1)}, {20, 21, 22, kMe}, 0, "4 connected"},
    {"theAnimatorLeaves", 1, P, kThree, {animator(21), leave(21)}, {20, 22, kMe}, 0, "3 connected"},
    {"theAnimatorOutsideTheRoomIsNotPinned", 1, P, kThree, {breakOut({kMe, 20}), animator(21)}, {20, kMe}, 0,
     "2 connected"},
    {"aBreakOutListsTheRoomOnly", 1, P, kThree, {breakOut({kMe, 22})}, {22, kMe}, 0, "2 connected"},
    {"theEndOfABreakOutListsEveryoneAgain", 1, P, kThree, {breakOut({kMe, 22}), breakOutEnds()},
     {20, 21, 22, kMe}, 0, "4 connected"},
    {"aSeminarListsPresentersAndAnimatorsOnly", 2, P, {{20, "Ana", "Abel", P}, {21, "Bob", "Brun", PR}, {22, "Cy", "Cole", AN}},
     {}, {21, 22}, 0, "2 connected"},
    {"aSeminarPromotionByRecordGainsTheRow", 2, P, {{20, "Ana", "Abel", P}, {21, "Bob", "Brun", PR}},
     {resend({20, "Ana", "Abel", AN})}, {20, 21}, 0, "2 connected"},
    {"aSeminarDemotionByRecordLosesTheRow", 2, P, {{20, "Ana", "Abel", AN}, {21, "Bob", "Brun", PR}},
     {resend({20, "Ana", "Abel", P})}, {21}, 0, "1 connected"},
    {"aSeminarPromotionByTypeGainsTheRow", 2, P, {{20, "Ana", "Abel", P}, {21, "Bob", "Brun", PR}},
     {type(20, PR)}, {20, 21}, 0, "2 connected"},
    {"aSeminarDemotionByTypeLosesTheRow", 2, P, {{20, "Ana", "Abel", AN}, {21, "Bob", "Brun", PR}},
     {type(21, P)}, {20}, 0, "1 connected"},
    {"aSeminarAnimatorIsPinnedAndCounted", 2, AN, {{20, "Ana", "Abel", P}, {21, "Bob", "Brun", AN}},
     {animator(21)}, {kMe}, 21, "2 connected"},
    {"typesDoNotChangeMembershipOutsideSeminars", 1, P, kThree,
     {type(20, AN), type(21, P), resend({22, "Cy", "Cole", AN})}, {20, 21, 22, kMe}, 0, "4 connected"},
};

class OrderTest : public ParticipantsFixture, public ::testing::WithParamInterface<OrderCase> {
protected:
    // GoogleTest sets the parameter before it constructs the test object, so GetParam() can
    // already give the base fixture the user's own type.
    OrderTest() : ParticipantsFixture(GetParam().myType) {}
};

TEST_P(OrderTest, rowsOrderAndCount) {
    const OrderCase& c = GetParam();
    // The people join before the view is shown, so the first rows are built from those already
    // there; a case that needs a join into a live list makes it a step.
    join(c.people);
    show(c.roomType);
    for (const auto& step : c.steps) {
        // order() is called next for its effect and its result dropped: it runs the sort, so that
        // each step meets a sorted list instead of a pile of pending changes.
        step(*this);
        (void)order();
    }
    EXPECT_EQ(order(), c.listed);
    // A pinned animator adds a row and a divider, and the list starts at that divider's bottom;
    // otherwise neither exists and the list starts right under the header. The ASSERTs stop the
    // test before a null row or divider is dereferenced.
    if (c.pinned) {
        ASSERT_NE(view->activeAnimatorItem(), nullptr);
        EXPECT_EQ(view->activeAnimatorItem()->user().id(), c.pinned);
        ASSERT_NE(view->divider1(), nullptr);
        EXPECT_EQ(view->list()->y(), view->divider1()->y() + view->divider1()->height());
    } else {
        EXPECT_EQ(view->activeAnimatorItem(), nullptr);
        EXPECT_EQ(view->divider1(), nullptr);
        EXPECT_EQ(view->list()->y(), view->header()->height());
    }
    EXPECT_EQ(count(), c.count);
    // The list fills the space down to divider 2.
    EXPECT_EQ(view->list()->y() + view->list()->listHeight(), view->divider2()->y());
}

// The case's name becomes the test's name, so it must be unique in the table and hold only ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Participants, OrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ViewParticipantsTest : public ParticipantsFixture {};

TEST_F(ViewParticipantsTest, aBreakOutChangesTheHeaderAndMarksTheLeaversConversationsRead) {
    join(kThree);
    deliver({message(20, EChatGroup::PRIVATE)});
    show();
    EXPECT_FALSE(view->breakOutHeader());
    EXPECT_EQ(chat->getPrivateUnreadMessage(20), 1u);
    // 20 is left out of the room, so his unread private message must be marked read, or it would
    // go on counting for a row that is gone. The count falls to 22 and the user.
    activity->activateBreakOut(5, {kMe, 22});
    EXPECT_TRUE(view->breakOutHeader());
    EXPECT_EQ(count(), "2 connected");
    EXPECT_TRUE(chat->getMyPrivateEntry(20).front()->read());
    activity->deactivateBreakOut({}, true, true, true);
    EXPECT_FALSE(view->breakOutHeader());
    EXPECT_EQ(order(), (Ids{20, 21, 22, kMe}));
}

// The joins and the five state changes all come before a frame runs, so their recounts and sorts
// must merge into one of each. A recount or sort per join would show here as 50.
TEST_F(ViewParticipantsTest, aJoinBurstRecountsTheBadgesOnceAndSortsOnce) {
    show();
    int recounts = 0;
    auto heard = chat->subscribe(ChatEvent::CHAT_TAG_MEASSAGES_READ, [&](platform::events::Event&) { ++recounts; });
    std::vector<Person> burst;
    // The last names run down from "N50" to "N1" while the ids run up from 100 to 149, so joining
    // in id order does not give the order of the list.
    for (std::uint32_t i = 0; i < 50; ++i) burst.push_back({100 + i, "P" + std::to_string(i), "N" + std::to_string(50 - i)});
    const auto sortsBefore = view->sorts();
    join(burst);
    for (std::uint32_t i = 0; i < 5; ++i) setState(100 + i, EUserState::AGREE);
    frames(2);
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(view->sorts(), sortsBefore + 1);
    // The rows went in at their places: no sort had anything to move.
    const Ids ids = view->listedIds();
    EXPECT_EQ(ids.size(), 51u);
    // The user's own name sorts before "N1", though it comes after "Cole" and "Lee" in the order
    // cases, so his row heads the list of 50 + 1.
    EXPECT_EQ(ids[0], kMe);
    EXPECT_EQ(ids[1], 149u);  // "N1"
}

TEST_F(ViewParticipantsTest, aRowComesInAtItsPlaceWithoutScrollingTheList) {
    std::vector<Person> many;
    // The last names go from "M10" to "M29", two digits each, so that their text order is also
    // their number order.
    for (std::uint32_t i = 0; i < 20; ++i) many.push_back({100 + i, "P", "M" + std::to_string(10 + i)});
    join(many);
    show();
    const double at = view->list()->position();
    // "A" sorts before every "M" name, so the row goes in at the very top, above all that was
    // there, and the position must still be the one read before the join.
    join({{200, "Zed", "A"}});
    frames(3);
    EXPECT_EQ(view->listedIds().front(), 200u);
    EXPECT_EQ(view->list()->position(), at);
}

TEST_F(ViewParticipantsTest, removalMarksThePrivateConversationRead) {
    join(kThree);
    show();
    deliver({message(21, EChatGroup::PRIVATE)});
    // The row goes, but the conversation stays in the chat and is read back below through its
    // entry.
    leave(21);
    EXPECT_EQ(view->item(21), nullptr);
    EXPECT_EQ(count(), "3 connected");
    EXPECT_TRUE(chat->getMyPrivateEntry(21).front()->read());
}

TEST_F(ViewParticipantsTest, bothChatRowsSitAtTheBottomAndFollowTheSize) {
    show();
    // Checked from the bottom up: the animators' row ends at the view's height of 300, the row for
    // everyone ends where that one begins, and divider 2 ends where the second begins.
    EXPECT_EQ(view->toAllAnimatorsItem()->y() + view->toAllAnimatorsItem()->rowHeight(), 300);
    EXPECT_EQ(view->toAllItem()->y() + view->toAllItem()->rowHeight(), view->toAllAnimatorsItem()->y());
    EXPECT_EQ(view->divider2()->y() + view->divider2()->height(), view->toAllItem()->y());
    // The chat rows move down with the new bottom and the list takes up the height gained, still
    // ending at divider 2.
    stack->setSize(300, 500);
    EXPECT_EQ(view->toAllAnimatorsItem()->y() + view->toAllAnimatorsItem()->rowHeight(), 500);
    EXPECT_EQ(view->list()->y() + view->list()->listHeight(), view->divider2()->y());
    EXPECT_EQ(view->toAllItem()->label(), "Chat with everyone");
    EXPECT_EQ(view->toAllAnimatorsItem()->label(), "Chat with the leaders");
}

TEST_F(ViewParticipantsTest, theOwnAnimatorRowIsPinnedAndTakesNoTouch) {
    join(kThree);
    // The animator is set before the view is shown, so the pinned row comes from the state found
    // at that moment and not from a change event.
    activity->setAnimatorID(kMe);
    show();
    ASSERT_NE(view->activeAnimatorItem(), nullptr);
    EXPECT_TRUE(view->activeAnimatorItem()->mine());
    inject.click(*view->activeAnimatorItem());
    advance(200);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(view->activeAnimatorItem()->pressed());
}

// Touch: the chat rows and the pinned row react at the touch-down; a list row at the click,
// when the content moved less than 5 px.
class TouchTest : public ParticipantsFixture {
protected:
    void SetUp() override {
        join(kThree);
        activity->setAnimatorID(22);
        show();
        // The tests press at coordinates read from the rows' bounds, so the frames run first to
        // have the rows in their places. With 22 pinned, the list holds 20, 21 and kMe.
        frames(2);
    }
    // The bounds are taken in the stage's coordinates, which is what the injected touches are
    // given.
    static platform::display::Point centre(const platform::display::DisplayObject& node) {
        const auto b = node.getBounds(*node.stage());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
};

TEST_F(TouchTest, aChatRowShowsItsPressedSkinForTheClickDelayThenOpensItsConversation) {
    auto* toAll = view->toAllItem();
    const auto at = centre(*toAll);
    inject.press(at.x, at.y);
    EXPECT_TRUE(toAll->pressed());
    inject.release(at.x, at.y);
    // Nothing has opened 99 ms after the release and the conversation has at 101 ms, which puts
    // the click delay between the two.
    advance(99);
    EXPECT_TRUE(opened.empty());
    advance(2);
    EXPECT_FALSE(toAll->pressed());
    EXPECT_EQ(opened, (std::vector<Conversation>{{EChatGroup::ALL, std::nullopt, "views.viewCommunication.chat.toAll"}}));
    inject.click(*view->toAllAnimatorsItem());
    advance(150);
    EXPECT_EQ(opened.back(), (Conversation{EChatGroup::ANIMATORS, std::nullopt, "views.viewCommunication.chat.toAllAnimators"}));
}

TEST_F(TouchTest, aTapOnAListRowOpensOnePrivateConversation) {
    auto& ana = row(20);
    inject.click(ana);
    EXPECT_TRUE(ana.pressed());
    advance(150);
    EXPECT_FALSE(ana.pressed());
    // Comparing the whole vector also proves that the tap opened the conversation once and not
    // twice.
    EXPECT_EQ(opened, (std::vector<Conversation>{{EChatGroup::PRIVATE, 20u, ""}}));
}

TEST_F(TouchTest, thePinnedRowOpensAtTheTouchDown) {
    auto& pinned = *view->activeAnimatorItem();
    const auto at = centre(pinned);
    inject.press(at.x, at.y);
    // The finger is still down when the conversation is checked, so the opening cannot come from
    // the release.
    advance(150);
    EXPECT_EQ(opened, (std::vector<Conversation>{{EChatGroup::PRIVATE, 22u, ""}}));
    inject.release(at.x, at.y);
}

TEST_F(TouchTest, aDragOverARowSelectsNothing) {
    const auto from = centre(row(20));
    // The 40 px are far over the 5 px below which a list row still takes the click, and the wait
    // after it outlasts the click delay.
    inject.drag(from, {from.x, from.y + 40}, 8);
    advance(300);
    EXPECT_TRUE(opened.empty());
}

TEST_F(TouchTest, theOwnRowTakesNoTouch) {
    auto& mine = row(kMe);
    // Its top part: the rest is under the chat rows.
    const auto b = mine.getBounds(*mine.stage());
    inject.click(b.x + 100, b.y + 8);
    advance(200);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(mine.pressed());
    EXPECT_EQ(mine.conversationIcon(), ParticipantItemUI::Icon::My);
    EXPECT_FALSE(mine.badgeShown());
}

TEST_F(TouchTest, unloadingDuringAPressLeavesNothingToRun) {
    // The click leaves the row in its delay with the opening still to come, so the unload falls
    // right in between.
    inject.click(row(20));
    stack->unload();
    advance(300);
    EXPECT_TRUE(opened.empty());
    // Each kind of change the view follows while shown is sent once more after the unload, to show
    // that a forgotten listener or timer neither crashes nor opens a conversation.
    join({{40, "Dee", "Dunn"}});
    setState(20, HAND);
    deliver({message(20, EChatGroup::PRIVATE), message(21, EChatGroup::ALL)});
    activity->setAnimatorID(20);
    activity->activateBreakOut(5, {kMe});
    frames(3);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace kel::test::participants
