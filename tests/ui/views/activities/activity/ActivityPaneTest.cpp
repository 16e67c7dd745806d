/*
 * Checks the activity pane against a model whose answers the tests supply themselves, with no
 * simulator. A test usually opens the pane, makes an activity current with choose(), sends newer
 * data with refresh(), and then reads the tabs, texts and buttons that result. The views stay
 * while their activity changes, but the details body can be built again, so tests fetch body()
 * afresh after a refresh that alters it. Language lines are checked through static functions,
 * without a pane.
 */
#include <gtest/gtest.h>

#include "PaneFixture.h"
#include "base/date/DateHelper.h"
#include "base/ui/views/Views.h"
#include "platform/input/MouseEvent.h"
#include "ui/views/ViewAccess.h"
#include "ui/views/activities/activity/ActivityDetailsUI.h"
#include "ui/views/activities/activity/ViewActivityDetails.h"
#include "ui/views/activities/activity/ViewActivityParticipants.h"
#include "ui/views/settings/ViewAccessSettings.h"

namespace kel::test {
namespace {

using ui::views::activities::activity::ActivityDetailsUI;
using ui::views::activities::activity::ViewActivityDetails;
using ui::views::activities::activity::ViewActivityParticipants;

// Entries are separated by commas, each a number and a label divided by a bar. Labels are
// percent-encoded with one byte for a letter, so %E9 becomes é in "Montréal". A user pin of -1
// stands for no pin.
const char* kPhones = "<PhoneNumbers>+1 514 555 0100|Montr%E9al,1 800 555 0199|Sans%20frais</PhoneNumbers>"
                      "<PhoneRoomPin>4321</PhoneRoomPin><PhoneUserPin>-1</PhoneUserPin>";

// Adds a typed way to reach the details tab to what PaneFixture offers.
class ActivityPaneTest : public PaneFixture {
protected:
    // Null when no tab or another tab is active, so a test asserts on it before the first use.
    ViewActivityDetails* details() const { return dynamic_cast<ViewActivityDetails*>(pane->contents()->activeView()); }
};

TEST_F(ActivityPaneTest, EmptyUntilAnActivityIsCurrentThenDetails) {
    openPane();
    EXPECT_TRUE(pane->emptyShown());
    // The active view is an optional name, and it is empty as long as no activity is current.
    EXPECT_FALSE(pane->activeView());
    EXPECT_FALSE(pane->contents()->visible());
    EXPECT_FALSE(pane->tab(0)->visible());

    // The end time is derived: 10:00 plus a duration of 90 minutes gives the 11:30 expected below.
    choose({"1001", "Budget review", 1, "2013-03-05 10:00:00", "<Duration>90</Duration>" + std::string(kPhones)});
    EXPECT_FALSE(pane->emptyShown());
    EXPECT_EQ(pane->activeView(), std::optional<std::string>("Details"));
    EXPECT_EQ(pane->title()->text(), "Budget review");
    EXPECT_TRUE(pane->tab(0)->selected());
    ASSERT_NE(details(), nullptr);
    EXPECT_EQ(details()->dateText()->text(), "Tuesday 5 March 2013");
    EXPECT_EQ(details()->timeText()->text(), "10:00 to 11:30");
}

TEST_F(ActivityPaneTest, AnotherActivityKeepsTheTabAndNullBringsDetailsBack) {
    openPane();
    choose({"1001", "First", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>"});
    // Moves off the default tab, so that the tab kept later cannot be mistaken for a fresh start
    // on Details.
    pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
    nextFrames(2);
    auto* participants = dynamic_cast<ViewActivityParticipants*>(pane->contents()->activeView());
    ASSERT_NE(participants, nullptr);
    EXPECT_TRUE(pane->tab(2)->selected());
    EXPECT_FALSE(pane->tab(0)->selected());

    // activateView of the shown tab changes nothing, not even the tab's record.
    const auto record = participants->settings();
    // A repeated activation must do nothing, hence the same settings before and after it.
    pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
    EXPECT_EQ(participants->settings(), record);

    choose({"1002", "Second", 1, "2013-03-06 10:00:00", "<Duration>60</Duration>"});
    EXPECT_EQ(pane->activeView(), std::optional<std::string>("Participants"));
    EXPECT_EQ(pane->title()->text(), "Second");
    // Read through the pointer taken before the change: the tab's view is kept and handed the new
    // activity.
    EXPECT_EQ(participants->activity(), model->get("1002"));

    // Clearing the current activity also drops the chosen tab. The next one opens on Details,
    // although Participants was shown last.
    model->setCurrent(std::nullopt);
    nextFrames(1);
    EXPECT_TRUE(pane->emptyShown());
    EXPECT_EQ(pane->title()->text(), "");
    EXPECT_FALSE(pane->activeView());

    choose({"1001", "First", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>"});
    EXPECT_EQ(pane->activeView(), std::optional<std::string>("Details"));
    EXPECT_TRUE(pane->tab(0)->selected());
}

// The reverse order of the other tests: the activity is current and detailed before the pane
// exists, so the pane has to read the model's state when it opens and cannot rely on a change
// event.
TEST_F(ActivityPaneTest, OpensOnTheCurrentActivityAndFollowsItsRenaming) {
    list({{"1001", "Old title"}});
    model->setCurrent("1001");
    // Setting the current activity asks for its details, and this answers that request.
    backend->answerLast(detailsAnswer({{"1001", "Old title", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>"}}));
    openPane();
    EXPECT_EQ(pane->activeView(), std::optional<std::string>("Details"));
    EXPECT_EQ(pane->title()->text(), "Old title");

    refresh({"1001", "New title", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>", "v2"});
    EXPECT_EQ(pane->title()->text(), "New title");
}

// The last row crosses midnight: 23:30 plus 60 minutes gives 00:30, while the date line keeps the
// day of the start.
TEST_F(ActivityPaneTest, DateAndTimeLinesInEachLanguage) {
    struct Case {
        const char* language;
        const char* date;
        int minutes;
        const char* dateLine;
        const char* timeLine;
    };
    const Case cases[] = {
        {"en-CA", "2013-03-05 10:00:00", 90, "Tuesday 5 March 2013", "10:00 to 11:30"},
        {"fr-CA", "2013-03-05 10:00:00", 90, "Mardi le 5 Mars 2013", "10:00 à 11:30"},
        {"en-CA", "2013-03-05 23:30:00", 60, "Tuesday 5 March 2013", "23:30 to 00:30"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop. The functions below take no language, so the right one
        // must be in force when they are called.
        InLanguage language{c.language};
        const double start = base::date::DateHelper::extractDate(c.date);
        // Dates are in milliseconds: 90 minutes add 5,400,000.
        const double end = start + c.minutes * 60'000.0;
        EXPECT_EQ(ViewActivityDetails::dateLine(start), c.dateLine) << c.language << " " << c.date;
        EXPECT_EQ(ViewActivityDetails::timeLine(start, end), c.timeLine) << c.language << " " << c.date;
    }
}

TEST_F(ActivityPaneTest, KindLinesPresenterAndLayout) {
    openPane();
    // Type 2 makes the activity permanent, and the user given with 2 is the one shown as its
    // presenter.
    choose({"1", "Permanent", 2, "", "<Users>" + user("p1", 2, "Ana", "Lopez") + "</Users>"});
    ViewActivityDetails* d = details();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dateText()->text(), "Permanent activity");
    EXPECT_FALSE(d->timeText()->visible());
    EXPECT_TRUE(d->presenterName()->visible());
    EXPECT_EQ(d->presenterName()->text(), "Ana Lopez");
    // The time line is hidden and must leave no gap: the presenter's title follows 15 below the
    // date line.
    EXPECT_DOUBLE_EQ(d->presenterTitle()->y(), d->dateText()->y() + d->dateText()->height() + 15);
    EXPECT_GT(d->dateText()->x(), 100);  // right of the picture

    // Three types share one wording. The ids 13, 14 and 15 differ, so each pass really changes the
    // activity, and the last one, which has no users, also serves the layout checks below.
    for (int type : {3, 4, 5}) {
        choose({std::to_string(10 + type), "Personal", type, "", "<Description>x</Description>"});
        EXPECT_EQ(details()->dateText()->text(), "Personal activity") << type;
    }
    // Without a presenter: no picture, the column at the left edge, the button in the title's place.
    EXPECT_FALSE(d->presenterName()->visible());
    EXPECT_FALSE(d->picture()->visible());
    EXPECT_DOUBLE_EQ(d->dateText()->x(), 0);
    EXPECT_DOUBLE_EQ(d->accessButton()->y(), d->presenterTitle()->y());
}

TEST_F(ActivityPaneTest, AccessButtonFollowsAccessAndDetailsAndOpensTheAccessScreen) {
    openPane();
    // Only the list is answered here, so the activity is current but has no details yet.
    list({{"1001", "Listed only"}});
    model->setCurrent("1001");
    nextFrames(2);
    ASSERT_NE(details(), nullptr);
    EXPECT_FALSE(details()->accessButton()->enabled());  // not detailed yet

    // The title is escaped for XML; the access screen must receive it decoded, as "Budget
    // <review>".
    refresh({"1001", "Budget &lt;review&gt;", 1, "2013-03-05 10:00:00",
             "<Duration>60</Duration><Users>" + user("p1", 2, "Ana", "Lopez", "ph1") + "</Users>", "v2"});
    EXPECT_TRUE(details()->accessButton()->enabled());

    // The last argument takes the access away. The details are still there, so this shows that
    // both are needed for the button.
    refresh({"1001", "Budget &lt;review&gt;", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>", "v3", false});
    EXPECT_FALSE(details()->accessButton()->enabled());
    refresh({"1001", "Budget &lt;review&gt;", 1, "2013-03-05 10:00:00",
             "<Duration>60</Duration><Users>" + user("p1", 2, "Ana", "Lopez", "ph1") + "</Users>", "v4"});
    ASSERT_TRUE(details()->accessButton()->enabled());

    details()->accessButton()->click();
    nextFrames(3);
    // The access screen replaces the view in the shell's area, not a tab of the pane. What it
    // needs travels in its settings record.
    auto* access = dynamic_cast<ui::views::ViewAccess*>(shell.area->activeView());
    ASSERT_NE(access, nullptr);
    auto* record = access->settingsAs<ui::views::settings::ViewAccessSettings>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status, "loading");
    EXPECT_EQ(record->activityID, "1001");
    EXPECT_EQ(record->activityTitle, "Budget <review>");
    EXPECT_EQ(record->activityPresenter, "Ana Lopez");
    // The picture's address is derived from the presenter's picture id, ph1.
    EXPECT_EQ(record->activityPresenterPicture, core::Kel::getPictureURL("ph1"));
}

TEST_F(ActivityPaneTest, BodyIsBuiltAgainOnlyWhenWhatItShowsChanged) {
    openPane();
    const Detail d{"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration><Description>Agenda</Description>"};
    choose(d);
    ASSERT_NE(details(), nullptr);
    // The count so far is the baseline, so the checks do not depend on how many builds the first
    // showing took.
    const std::size_t builds = details()->bodyBuilds();
    Detail same = d;
    // Only the stamp differs: the update arrives as new, but nothing on display has changed, so no
    // build may follow.
    same.stamp = "v2";
    refresh(same);
    EXPECT_EQ(details()->bodyBuilds(), builds);
    Detail changed = d;
    changed.stamp = "v3";
    changed.details = "<Duration>60</Duration><Description>New agenda</Description>";
    refresh(changed);
    // Exactly one more build: a single update must not build the body twice.
    EXPECT_EQ(details()->bodyBuilds(), builds + 1);
    EXPECT_EQ(details()->body()->description()->text(), "New agenda");
}

TEST_F(ActivityPaneTest, PhoneSectionShowsLinesAndPins) {
    openPane();
    choose({"1001", "A", 1, "2013-03-05 10:00:00",
            "<Duration>60</Duration><PhoneNumbers>+1 514 555 0100|Montr%E9al,1 800 555 0199|Sans%20frais,"
            "bad&lt;number|Autre</PhoneNumbers><PhoneRoomPin>4321</PhoneRoomPin><PhoneUserPin>-1</PhoneUserPin>"});
    ActivityDetailsUI* body = details()->body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->count()->text(), "0 participants");
    // The number that cannot be dialled is left out.
    ASSERT_EQ(body->numberLines().size(), 3u);
    // Index 0 is a line without a number, so the two numbers that can be dialled are at 1 and 2,
    // in the order received.
    EXPECT_EQ(body->numberLines()[1]->text(), "Montréal : +1 514 555 0100");
    EXPECT_EQ(body->numberLines()[2]->text(), "Sans frais : 1 800 555 0199");
    EXPECT_EQ(body->numberLinks(), (Lines{"", "tel://+15145550100", "tel://18005550199"}));
    EXPECT_TRUE(body->roomPin()->visible());
    EXPECT_NE(body->roomPin()->text().find("4321"), std::string::npos);
    EXPECT_FALSE(body->userPin()->visible());

    // The line lies below the test's small stage: its click comes from the test.
    for (std::size_t i : {0u, 1u}) {
        platform::input::MouseEvent click(platform::input::MouseEvent::CLICK, {0, 0});
        body->numberLines()[i]->dispatchEvent(click);
    }
    EXPECT_EQ(*opened, (Lines{"tel://+15145550100"}));

    refresh({"1001", "A", 1, "2013-03-05 10:00:00",
             "<Duration>60</Duration><PhoneNumbers>5550100|Ici</PhoneNumbers><PhoneUserPin>987</PhoneUserPin>", "v2"});
    // The phone data changed, so the body was built again and the earlier pointer must not be
    // used.
    body = details()->body();
    EXPECT_TRUE(body->userPin()->visible());
    EXPECT_NE(body->userPin()->text().find("987"), std::string::npos);

    refresh({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration><PhoneNumbers></PhoneNumbers>", "v3"});
    body = details()->body();
    EXPECT_FALSE(body->phoneTitle()->visible());
    EXPECT_EQ(body->numberLines().size(), 0u);
    EXPECT_FALSE(body->roomPin()->visible());
}

TEST_F(ActivityPaneTest, DescriptionKeepsTheDisplaySubsetOnly) {
    openPane();
    // Once the XML is decoded the description holds a b tag and a script tag. The first is taken
    // as formatting and disappears from the text; the second is not and stays as plain characters.
    choose({"1001", "A", 1, "2013-03-05 10:00:00",
            "<Duration>60</Duration><Description>&lt;b&gt;Agenda&lt;/b&gt; &lt;script&gt;x&lt;/script&gt;</Description>"});
    ActivityDetailsUI* body = details()->body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->description()->text(), "Agenda <script>x</script>");
}

TEST_F(ActivityPaneTest, ParticipantsLinkOpensTheParticipantsTab) {
    openPane();
    choose({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration><Users>" + user("u1", 1, "Bo", "Li") + "</Users>"});
    ActivityDetailsUI* body = details()->body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->count()->text(), "1 participants");
    platform::input::MouseEvent click(platform::input::MouseEvent::CLICK, {0, 0});
    // Sent straight to the link, so the test does not depend on where the link lies on the stage.
    body->link()->dispatchEvent(click);
    nextFrames(2);
    EXPECT_EQ(pane->activeView(), std::optional<std::string>("Participants"));
}

}  // namespace
}  // namespace kel::test
