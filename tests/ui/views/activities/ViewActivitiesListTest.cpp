// The activity list pane on a model whose back end the test answers: the first request, the
// groups and their counts, the model's events row by row, taps and drags, the refresh button and
// a period change during a request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/views/activities/ListPaneFixture.h"

using base::date::DateHelper;
using kel::test::Entry;
using kel::test::Lines;
using ui::views::activities::ActivityDates;
using ui::views::activities::ActivityItemUI;
using ui::views::activities::DateModule;
using ui::views::activities::ViewActivitiesList;

using ViewActivitiesListTest = kel::test::ListPaneFixture;

// Puts the list pane through whole request cycles: a tap or a model call sends a request, the test
// checks the state while it is open, then reply() answers it and rows() reads the list back, with
// group titles in brackets. Nothing is answered until the test does so, which makes the waiting
// state testable. Starts are given as hours into the current week, so the entries stay inside the
// shown period whatever day the tests run.
TEST_F(ViewActivitiesListTest, theFirstRequestAsksForTheWeekAndAnEmptyAnswerShowsThreeEmptyGroups) {
    open();
    ASSERT_EQ(backend->count(), 1u);
    EXPECT_EQ(backend->last().func, "GetActivities");
    EXPECT_EQ(*backend->last().startDate, DateHelper::toString(week.start, "yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(*backend->last().endDate, DateHelper::toString(week.end, "yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(DateHelper::toString(week.start, "hh:mm:ss"), "00:00:00");
    EXPECT_EQ(ActivityDates::fields(week.start).weekday, 0);
    // While the request is open the loading text and the indicator are there and the refresh
    // button is not; the answer turns all three round.
    EXPECT_NE(pane->loadingText(), nullptr);
    EXPECT_NE(pane->indicator(), nullptr);
    EXPECT_EQ(pane->refreshButton(), nullptr);
    EXPECT_FALSE(pane->built());

    reply({});
    EXPECT_TRUE(pane->built());
    EXPECT_EQ(rows(), (Lines{"[Standards (0)]", "[Permanents (0)]", "[Personals (0)]"}));
    EXPECT_EQ(pane->loadingText(), nullptr);
    EXPECT_EQ(pane->indicator(), nullptr);
    EXPECT_NE(pane->refreshButton(), nullptr);
}

TEST_F(ViewActivitiesListTest, groupsTheirOrderAndCounts) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        Lines expected;
    };
    // The second number of an entry picks its group: 1 goes to Standards, 2 to Permanents, 3 and 5
    // to Personals, and 4 gets no row and no count. In the last case hour 10 comes before hour 50,
    // and the titles run Alpha, beta, Été, Zoo; a plain byte comparison would put Zoo before beta
    // and Été last.
    const std::vector<Case> cases = {
        {"personal without permanent",
         {{"n1", 1, 1, "Cours", inWeek(30)}, {"p1", 1, 3, "Mine", inWeek(2)}},
         {"[Standards (1)]", "n1", "[Permanents (0)]", "[Personals (1)]", "p1"}},
        {"an advisor first in its group, plans never listed",
         {{"p1", 1, 3, "zeta", inWeek(2)}, {"a1", 1, 5, "Alpha", inWeek(3)}, {"u1", 1, 4, "Plan", inWeek(4)},
          {"m1", 1, 2, "Open room", inWeek(5)}},
         {"[Standards (0)]", "[Permanents (1)]", "m1", "[Personals (2)]", "a1", "p1"}},
        {"normal ones by start, the others by title without regard to case",
         {{"n2", 1, 1, "B", inWeek(50)}, {"n1", 1, 1, "A", inWeek(10)}, {"m2", 1, 2, "beta", inWeek(1)},
          {"m1", 1, 2, "Alpha", inWeek(1)}, {"m3", 1, 2, "Été", inWeek(1)}, {"m4", 1, 2, "Zoo", inWeek(1)}},
         {"[Standards (2)]", "n1", "n2", "[Permanents (4)]", "m1", "m2", "m3", "m4", "[Personals (0)]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before open(), which hands the current model to the pane. With a new model no
        // activity of the case before is left in the groups.
        freshModel();
        open();
        reply(c.entries);
        EXPECT_EQ(rows(), c.expected);
    }
}

TEST_F(ViewActivitiesListTest, rowsShowTheTitleAndForNormalActivitiesTheStart) {
    open();
    reply({{"n1", 1, 1, "Cours", "2013-03-04 09:05:00"}, {"m1", 1, 2, "Salle", inWeek(1)}});
    // The first one lies outside the week: it is no row.
    EXPECT_EQ(rows(), (Lines{"[Standards (0)]", "[Permanents (1)]", "m1", "[Personals (0)]"}));
    auto* row = pane->rowOf("m1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleField()->text(), "Salle");
    EXPECT_EQ(row->dateField(), nullptr);
    // Asks for the list a second time on the same pane; the answer adds n2 to what the model
    // already has.
    model->updateList();
    // The week begins on Sunday at midnight, so 33.09 hours is 24 + 9.09: Monday at 09:05:24 when
    // no clock change falls between.
    reply({{"n2", 1, 1, "A very long title for a row of the activity list, which must be cut", inWeek(33.09)}});
    auto* dated = pane->rowOf("n2");
    ASSERT_NE(dated, nullptr);
    ASSERT_NE(dated->dateField(), nullptr);
    const std::string expected = ActivityItemUI::dateLine(inWeek(33.09), "%dayName% %day% %month% at %time%",
                                                          "Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday",
                                                          "January,February,March,April,May,June,July,August,"
                                                          "September,October,November,December");
    EXPECT_EQ(dated->dateField()->text(), expected);
    // The expected line comes from the row class's own function, so the day name is checked here
    // on its own.
    EXPECT_EQ(expected.substr(0, 7), "Monday ");
    const std::string title = dated->titleField()->text();
    EXPECT_EQ(title.substr(title.size() - 3), "...");
}

TEST_F(ViewActivitiesListTest, modelEventsChangeTheListRowByRow) {
    open();
    reply({{"n1", 1, 1, "First", inWeek(10)}, {"n2", 1, 1, "Second", inWeek(20)}, {"m1", 1, 2, "Room", inWeek(1)},
           {"p1", 1, 3, "Mine", inWeek(1)}});
    ASSERT_EQ(rows(), (Lines{"[Standards (2)]", "n1", "n2", "[Permanents (1)]", "m1", "[Personals (1)]", "p1"}));
    // Kept to show later that an update moves and refills the existing row instead of making
    // another.
    ActivityItemUI* kept = pane->rowOf("n2");
    // m1 selected as a press on its row selects it.
    pane->rowOf("m1")->pressItemHandler();
    nextFrames(2);
    ASSERT_EQ(model->currentID(), std::optional<std::string>("m1"));
    EXPECT_EQ(pane->selectedRow(), pane->rowOf("m1"));
    EXPECT_TRUE(pane->rowOf("m1")->selected());

    // Added, updated (moved to the end of its group and renamed), access lost, and a plan.
    model->updateList();
    // An answer carries only changes: n1 and p1 are not in it and keep their rows. Status 3 takes
    // m1 away, and u1 is of the type that is never listed.
    reply({{"n0", 1, 1, "Zero", inWeek(5)},
           {"n2", 2, 1, "Second, earlier", inWeek(1), "v2"},
           {"m1", 3, 2, "Room", inWeek(1), "v2"},
           {"a1", 1, 5, "Advice", inWeek(1)},
           {"u1", 1, 4, "Plan", inWeek(1)}});
    // The new starts decide the order: n2 went from hour 20 to hour 1, n0 is at 5 and n1 at 10,
    // which gives n2, n0, n1.
    EXPECT_EQ(rows(), (Lines{"[Standards (3)]", "n2", "n0", "n1", "[Permanents (0)]", "[Personals (2)]", "a1", "p1"}));
    EXPECT_EQ(pane->rowOf("n2"), kept);  // the same row, moved
    EXPECT_EQ(kept->titleField()->text(), "Second, earlier");
    // The selected row was m1, so losing access to it also clears the selection.
    EXPECT_EQ(pane->selectedRow(), nullptr);
    EXPECT_EQ(pane->rowOf("m1"), nullptr);

    // A refresh that changes nothing leaves the display tree as it was.
    nextFrames(5);
    // The frames before this let the last changes settle; the same wait follows the second answer,
    // so both dumps are taken in a state of rest.
    const std::string before = tree();
    model->updateList();
    // No entries means that nothing has changed, not that the list is now empty.
    reply({});
    nextFrames(5);
    EXPECT_EQ(tree(), before);
}

TEST_F(ViewActivitiesListTest, aTapMakesTheActivityCurrentAndADragDoesNot) {
    open();
    reply({{"n1", 1, 1, "First", inWeek(10)}, {"n2", 1, 1, "Second", inWeek(20)}});
    // `moved` is how far the list shifts between press and release. A null `current` means that no
    // activity is current, a null `request` that nothing is sent. The cases build on each other:
    // the fourth expects n1 because the third left it current.
    struct Case {
        const char* id;
        double moved;
        const char* current;
        const char* request;
    } cases[] = {
        {"n1", 5, nullptr, nullptr},         // a drag of 5 pixels is a scroll
        {"n1", -4.9, "n1", "GetActivity"},   // less is a tap: forced selection, its details asked for
        {"n1", 0, "n1", "GetActivity"},      // tapping the current one asks for its details again
        {"n2", -6, "n1", nullptr},
        {"n2", 0, "n2", "GetActivity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.moved));
        const std::size_t sent = backend->count();
        auto& list = *pane->list();
        const auto centre = platform::input::InputInjector::centreOf(*pane->rowOf(c.id));
        inject.press(centre.x, centre.y);
        // The pointer stays at one point and only the list moves, so it is the list's shift that
        // tells a drag from a tap. The direction does not matter: 5 and -6 are drags, -4.9 is
        // still a tap.
        list.list()->setY(list.position() + c.moved);
        inject.release(centre.x, centre.y);
        // Back to the top, so that the next case starts from an unscrolled list.
        list.list()->setY(0);
        nextFrames(40);
        EXPECT_EQ(model->currentID(), c.current ? std::optional<std::string>(c.current) : std::nullopt);
        if (c.request) {
            // A tap must send exactly one request, even on the activity that is already current.
            ASSERT_EQ(backend->count(), sent + 1);
            EXPECT_EQ(backend->last().func, c.request);
        } else {
            EXPECT_EQ(backend->count(), sent);
        }
    }
}

TEST_F(ViewActivitiesListTest, theRefreshButtonAsksAgainAndAPeriodChangeWaitsForTheAnswer) {
    open();
    reply({});
    ASSERT_NE(pane->refreshButton(), nullptr);
    tap(*pane->refreshButton());
    nextFrames(10);
    ASSERT_EQ(backend->count(), 2u);
    EXPECT_EQ(*backend->last().startDate, DateHelper::toString(week.start, "yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(pane->refreshButton(), nullptr);
    ASSERT_NE(pane->indicator(), nullptr);
    EXPECT_TRUE(pane->indicator()->playing());
    // The angle is read twice with 250 ms between, to see the indicator really turn and not just
    // report that it plays.
    const double turn = pane->indicator()->turn();
    kel::test::advance(250);
    EXPECT_NE(pane->indicator()->turn(), turn);

    // The next week, chosen while the list is asked for: the request goes once the answer came.
    tap(*pane->dateModule()->nextButton());
    nextFrames(10);
    // Still the refresh's request: the new week is only noted as pending, and the answer below
    // sets the third request off.
    EXPECT_EQ(backend->count(), 2u);
    EXPECT_TRUE(pane->dateChangePending());
    reply({});
    ASSERT_EQ(backend->count(), 3u);
    const auto next = ActivityDates::period(ActivityDates::Mode::Week, ActivityDates::moved(ActivityDates::Mode::Week, week.start, 1));
    EXPECT_EQ(*backend->last().startDate, DateHelper::toString(next.start, "yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(*backend->last().endDate, DateHelper::toString(next.end, "yyyy-MM-dd hh:mm:ss"));
    EXPECT_FALSE(pane->dateChangePending());
    reply({});
    // The indicator stays through both requests in a row and goes only with the answer to the last
    // one.
    EXPECT_EQ(pane->indicator(), nullptr);
    EXPECT_NE(pane->refreshButton(), nullptr);
}

TEST_F(ViewActivitiesListTest, dayAndMonthModesMoveByTheirPeriod) {
    open();
    reply({});
    DateModule& module = *pane->dateModule();
    // With 0 moves a step taps the button of its mode; otherwise it taps an arrow that many times
    // in the mode already set, so each mode's 0 step has to come first.
    struct Step {
        std::uint32_t mode;
        int moves;  // arrows: previous when negative
    } steps[] = {{DateModule::DAY, 0}, {DateModule::DAY, 1}, {DateModule::DAY, -2}, {DateModule::MONTH, 0},
                 {DateModule::MONTH, 1}, {DateModule::MONTH, -1}, {DateModule::WEEK, 0}};
    // Followed alongside the module and carried from step to step: after +1 and -2 days it is one
    // day before the start, and the month steps go on from there.
    double date = module.date();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.mode) + " " + std::to_string(s.moves));
        if (s.moves == 0) tap(*module.modeButton(s.mode));
        for (int i = 0; i < std::abs(s.moves); ++i) {
            tap(s.moves > 0 ? *module.nextButton() : *module.previousButton());
            nextFrames(10);
            // Each arrow's request is answered before the next tap, because a period change during
            // an open request would wait.
            reply({});
        }
        nextFrames(10);
        if (s.moves == 0) reply({});
        // The button's mode number is used directly as the enum value, so the two sets of values
        // have to agree.
        const auto mode = ActivityDates::Mode(s.mode);
        date = ActivityDates::moved(mode, date, s.moves);
        const auto p = ActivityDates::period(mode, date);
        EXPECT_EQ(module.selectionMode(), s.mode);
        EXPECT_EQ(*backend->last().startDate, DateHelper::toString(p.start, "yyyy-MM-dd hh:mm:ss"));
        EXPECT_EQ(*backend->last().endDate, DateHelper::toString(p.end, "yyyy-MM-dd hh:mm:ss"));
        // The last mode is kept outside the pane, which is why the fixture sets it to the week
        // before and after each test.
        EXPECT_EQ(ViewActivitiesList::lastMode(), s.mode);
    }
}
