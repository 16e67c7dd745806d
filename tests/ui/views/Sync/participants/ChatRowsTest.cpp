/*
 * Checks the unread count badge on its own, then the two chat rows that carry one: the row to
 * everybody and the row to the animators. The badge tests drive it directly through show, hide and
 * updateMessageCount. The row tests show the view first, then deliver messages or mark a
 * conversation as read through the chat, and look at what each row made of it: its conversation
 * state, its badge and the count. The last test builds a row of its own to measure a label that is
 * too long.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ui/views/Sync/participants/ChatMessageCount.h"
#include "ui/views/Sync/participants/ParticipantsFixture.h"
#include "ui/views/Sync/participants/ToAllAnimatorsItemUI.h"
#include "ui/views/Sync/participants/ToAllItemUI.h"

namespace kel::test::participants {
namespace {

using ui::views::Sync::participants::ChatEntryItemUI;
using ui::views::Sync::participants::ChatMessageCount;
using ui::views::Sync::participants::ToAllAnimatorsItemUI;
using ui::views::Sync::participants::ToAllItemUI;

class ChatMessageCountTest : public UiFixture {};

// The two children are the skin and the text, and they join the badge only with show(). A badge
// shown before any count reads "0", not an empty text.
TEST_F(ChatMessageCountTest, showsNothingUntilShownThenZero) {
    ChatMessageCount badge;
    EXPECT_FALSE(badge.shown());
    EXPECT_EQ(badge.numChildren(), 0u);
    badge.show();
    EXPECT_EQ(badge.numChildren(), 2u);
    EXPECT_EQ(badge.text().text(), "0");
    EXPECT_EQ(badge.messageCount(), 0u);
}

TEST_F(ChatMessageCountTest, widensWithTheNumberAndStaysCentredOnItsOrigin) {
    ChatMessageCount badge;
    badge.show();
    const double skinHeight = badge.badgeHeight();
    // One to four digits, so that the width has to change. A text 14.4 wide gives a badge of 14 +
    // 10 = 24, with its skin at x = -12; the height stays that of the skin.
    for (std::uint32_t count : {7u, 42u, 123u, 4096u}) {
        SCOPED_TRACE(count);
        badge.updateMessageCount(count);
        EXPECT_EQ(badge.messageCount(), count);
        const auto& text = badge.text();
        EXPECT_DOUBLE_EQ(badge.badgeWidth(), std::round(text.textWidth()) + 10);
        EXPECT_DOUBLE_EQ(badge.badgeHeight(), skinHeight);
        EXPECT_DOUBLE_EQ(text.x(), -text.textWidth() / 2);
        EXPECT_DOUBLE_EQ(text.y(), -text.textHeight() / 2);
        const auto& skin = badge.getChildAt(0);
        EXPECT_DOUBLE_EQ(skin.x(), -badge.badgeWidth() / 2);
        EXPECT_DOUBLE_EQ(skin.y(), -skinHeight / 2);
    }
}

TEST_F(ChatMessageCountTest, showAndHideAreIdempotentAndCountsDoNotShow) {
    ChatMessageCount badge;
    // A count given while hidden is kept but does not bring the badge up; showing it remains a
    // separate decision of the caller.
    badge.updateMessageCount(5);
    EXPECT_FALSE(badge.shown());
    EXPECT_EQ(badge.messageCount(), 5u);
    badge.show();
    badge.show();
    EXPECT_EQ(badge.numChildren(), 2u);
    badge.hide();
    badge.hide();
    EXPECT_EQ(badge.numChildren(), 0u);
    badge.updateMessageCount(6);
    EXPECT_FALSE(badge.shown());
}

class ChatRowsTest : public ParticipantsFixture {
public:
    // User 20 is an ordinary participant and user 21 an animator, so the tests have a sender for
    // either conversation.
    ChatRowsTest() { join({{20, "Ana", "Abel"}, {21, "Bob", "Brun", EUserType::ANIMATOR}}); }
    ToAllItemUI& toAll() { return *view->toAllItem(); }
    ToAllAnimatorsItemUI& toAnimators() { return *view->toAllAnimatorsItem(); }
};

TEST_F(ChatRowsTest, withoutMessagesBothRowsShowNoConversationAndNoBadge) {
    show();
    // The casts give both rows their common base type, without which the braced list would have no
    // single element type to loop over.
    for (ChatEntryItemUI* r : {static_cast<ChatEntryItemUI*>(&toAll()), static_cast<ChatEntryItemUI*>(&toAnimators())}) {
        EXPECT_FALSE(r->conversationStarted());
        EXPECT_FALSE(r->badgeShown());
    }
    EXPECT_EQ(toAll().group(), EChatGroup::ALL);
    EXPECT_EQ(toAnimators().group(), EChatGroup::ANIMATORS);
}

TEST_F(ChatRowsTest, aMessageLightsOnlyTheRowOfItsConversation) {
    show();
    deliver({message(20, EChatGroup::ALL)});
    EXPECT_TRUE(toAll().conversationStarted());
    EXPECT_TRUE(toAll().badgeShown());
    EXPECT_EQ(toAll().badge().messageCount(), 1u);
    EXPECT_FALSE(toAnimators().conversationStarted());
    EXPECT_FALSE(toAnimators().badgeShown());
    // A break-out room's message goes to the public row.
    deliver({message(20, EChatGroup::BREAKOUT)});
    EXPECT_EQ(toAll().badge().messageCount(), 2u);
    deliver({message(21, EChatGroup::ANIMATORS)});
    EXPECT_EQ(toAnimators().badge().messageCount(), 1u);
    // The badge sits in the lower right corner.
    const auto& badge = toAll().badge();
    // The badge's origin is its centre, hence the half sizes. On a background 200 wide, a badge 24
    // wide sits at 200 - 12 - 3 = 185 and its right edge at 197; 2 are left free below it.
    EXPECT_EQ(badge.x(), toAll().background()->width() - badge.badgeWidth() / 2 - 3);
    EXPECT_EQ(badge.y(), toAll().rowHeight() - badge.badgeHeight() / 2 - 2);
}

TEST_F(ChatRowsTest, anyEntryOfABatchRefreshesTheRow) {
    show();
    // The private message comes first on purpose: a row that looked only at the first entry would
    // miss the one for the animators.
    deliver({message(20, EChatGroup::PRIVATE), message(21, EChatGroup::ANIMATORS)});
    EXPECT_TRUE(toAnimators().conversationStarted());
    EXPECT_EQ(toAnimators().badge().messageCount(), 1u);
}

TEST_F(ChatRowsTest, selectionHidesTheBadgeAndMarkingReadChoosesTheIconAgain) {
    show();
    deliver({message(20, EChatGroup::ALL)});
    // Erasing takes the badge away but leaves the conversation as started. Marking it read
    // afterwards changes nothing either, because this conversation does hold a message; the
    // animators' row below has none and ends as not started.
    toAll().eraseUnreadMessage();
    EXPECT_FALSE(toAll().badgeShown());
    chat->tagMessage(EChatGroup::ALL);
    EXPECT_TRUE(toAll().conversationStarted());
    // A conversation without messages shows in progress until it was marked read.
    toAnimators().eraseUnreadMessage();
    EXPECT_TRUE(toAnimators().conversationStarted());
    chat->tagMessage(EChatGroup::ANIMATORS);
    EXPECT_FALSE(toAnimators().conversationStarted());
}

TEST_F(ChatRowsTest, aLongLabelEndsInDotsBeforeTheIcon) {
    show();
    ToAllItemUI row(std::string(120, 'w'), *chat, context);
    const auto* field = row.labelField();
    EXPECT_TRUE(field->text().ends_with("..."));
    EXPECT_EQ(field->x(), 5);
    // The label starts at 5 and must end at least 24 + 5 = 29 before the right edge: at 171 or
    // less on a background 200 wide.
    EXPECT_LE(field->x() + field->width(), row.background()->width() - 24 - 5);
    // This row was built by the test and not by the view, so the test unloads it itself, before it
    // goes out of scope.
    row.unload();
}

}  // namespace
}  // namespace kel::test::participants
