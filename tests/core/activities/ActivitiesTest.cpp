#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/date/DateHelper.h"
#include "core/activities/Activities.h"
#include "core/activities/events/ActivitiesEvent.h"
#include "core/activities/events/ActivityEvent.h"
#include "core/activities/ActivitiesRecorder.h"
#include "core/activities/FakeActivitiesAPI.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::date::DateHelper;
using core::activities::Activities;
using core::activities::Activity;
using core::activities::events::ActivitiesEvent;
using core::activities::events::ActivityEvent;
using kel::test::ActivitiesBackend;
using kel::test::ActivitiesRecorder;
using kel::test::FakeActivitiesAPI;
using platform::events::Event;
using platform::events::Listener;
using Lines = std::vector<std::string>;

namespace {

double at(const char* text) { return DateHelper::extractDate(text); }

constexpr const char* kInside = "2024-03-06 10:00:00";
constexpr const char* kAfter = "2024-03-12 09:00:00";

// One activity of an answer: status, type and date, a title and a version stamp.
std::string entry(const std::string& id, int status, int type = 1, const std::string& date = kInside,
                  const std::string& more = "") {
    return "<Activity><ID>" + id + "</ID><Status>" + std::to_string(status) + "</Status><LastUpdate>v-" + id +
           "</LastUpdate><HasAccess>1</HasAccess><Title>T+" + id + "</Title><Type>" + std::to_string(type) +
           "</Type><Date>" + date + "</Date>" + more + "</Activity>";
}

std::string answer(const std::vector<std::string>& entries, const std::string& status = "SUCCESS") {
    std::string xml = "<Activities><Result><Status>" + status + "</Status><Message>CODE</Message></Result><ListActivities>";
    for (const auto& e : entries) xml += e;
    return xml + "</ListActivities></Activities>";
}

std::vector<std::string> ids(const std::vector<Activity*>& list) {
    std::vector<std::string> out;
    for (auto* a : list) out.push_back(a->id());
    return out;
}

class ActivitiesTest : public ::testing::Test {
protected:
    ActivitiesTest() : model(std::make_unique<Activities>(std::make_unique<FakeActivitiesAPI>(backend))) {
        recorder.listen(*model);
    }

    // As the activity browser starts it: active, then a week from Monday to Sunday.
    void open() {
        model->activate(true, false);
        model->setDateRange(at("2024-03-04 14:30:00"), at("2024-03-10 14:30:00"));
    }
    // Open, with the list answered by these entries.
    void openWith(const std::vector<std::string>& entries) {
        open();
        backend->answerLast(answer(entries));
        recorder.take();
    }
    [[nodiscard]] std::vector<std::string> named(const ActivitiesBackend::Request& r) const {
        std::vector<std::string> out;
        for (const auto& e : r.entries) out.push_back(*e.ID + ":" + *e.LastUpdate + ":" + std::to_string(e.Detailed));
        return out;
    }

    std::shared_ptr<ActivitiesBackend> backend = std::make_shared<ActivitiesBackend>();
    std::unique_ptr<Activities> model;
    ActivitiesRecorder recorder;
};

TEST_F(ActivitiesTest, theRangeCoversWholeDaysAndTheFirstRequestNamesNothing) {
    open();
    EXPECT_EQ(*model->startDate(), at("2024-03-04 00:00:00"));
    EXPECT_EQ(*model->endDate(), at("2024-03-10 23:59:59") + 999);
    ASSERT_EQ(backend->count(), 1u);
    const auto& r = backend->last();
    EXPECT_EQ(r.func, "GetActivities");
    EXPECT_EQ(r.token, "T0KEN");
    EXPECT_EQ(r.startDate, "2024-03-04 00:00:00");
    EXPECT_EQ(r.endDate, "2024-03-10 23:59:59");
    EXPECT_TRUE(r.entries.empty());
    EXPECT_TRUE(model->updatingList());
    EXPECT_EQ(recorder.take(), (Lines{"Updating"}));
}

TEST_F(ActivitiesTest, newActivitiesAreAddedThenJudgedByTheRange) {
    open();
    recorder.take();
    backend->answerLast(answer({
        entry("in", 1),
        entry("after", 1, 1, kAfter),
        entry("first", 1, 1, "2024-03-04 00:00:00"),
        entry("last", 1, 1, "2024-03-10 23:59:59"),
        entry("perm", 1, 2, "2023-01-01 08:00:00"),
        entry("undated", 1, 1, ""),
    }));
    EXPECT_EQ(recorder.take(), (Lines{
                                   "ActivityAdded in",
                                   "ActivityAdded after",
                                   "ActivityAdded first",
                                   "ActivityAdded last",
                                   "ActivityAdded perm",
                                   "ActivityAdded undated",
                                   "[after] NotAvailable",
                                   "ActivityRemoved after",
                                   "[undated] NotAvailable",
                                   "ActivityRemoved undated",
                                   "Updated",
                               }));
    EXPECT_FALSE(model->updatingList());
    EXPECT_EQ(ids(model->getAll()), (std::vector<std::string>{"in", "first", "last", "perm"}));
    EXPECT_EQ(model->getCount(1), 3u);
    EXPECT_EQ(ids(model->getAll(2)), (std::vector<std::string>{"perm"}));
    ASSERT_NE(model->get("after"), nullptr);
    EXPECT_EQ(model->getIndex("after"), 1);
    EXPECT_EQ(model->get("nope"), nullptr);

    model->updateList();
    EXPECT_EQ(named(backend->last()), (std::vector<std::string>{"in:v-in:0", "after:v-after:0", "first:v-first:0",
                                                                 "last:v-last:0", "perm:v-perm:0",
                                                                 "undated:v-undated:0"}));
}

TEST_F(ActivitiesTest, aListAnswerMergesEachStatusAndLostAccessStaysHidden) {
    openWith({entry("a", 1), entry("b", 1), entry("c", 1, 2)});
    model->setCurrent("a");
    recorder.take();
    model->updateList();
    backend->answerLast(answer({
        entry("a", 2, 1, "2024-03-07 10:00:00"),
        entry("b", 3),
        entry("c", 0),
        entry("z", 3),
        entry("c", 4),
    }));
    EXPECT_EQ(recorder.take(), (Lines{
                                   "Updating",
                                   "[a] Updated",
                                   "ActivityUpdated a",
                                   "CurrentUpdated a",
                                   "[b] NotAvailable",
                                   "ActivityRemoved b",
                                   "Updated",
                               }));
    EXPECT_EQ(model->get("a")->date(), at("2024-03-07 10:00:00"));
    EXPECT_EQ(model->get("z"), nullptr);
    EXPECT_EQ(ids(model->getAll()), (std::vector<std::string>{"a", "c"}));

    // Still refused: reported again, and no range pass brings it back.
    model->updateList();
    backend->answerLast(answer({entry("b", 3)}));
    EXPECT_EQ(recorder.take(), (Lines{"Updating", "ActivityRemoved b", "Updated"}));
    // Access given back.
    model->updateList();
    backend->answerLast(answer({entry("b", 2)}));
    EXPECT_EQ(recorder.take(), (Lines{"Updating", "ActivityUpdated b", "[b] Available", "ActivityAdded b", "Updated"}));
}

// Held activities are looked up in list order first: answers in any other order, with gaps and
// repeats, still reach each its own activity and leave the list's order as it was.
TEST_F(ActivitiesTest, anAnswerInAnotherOrderMergesEachEntryIntoItsOwnActivity) {
    openWith({entry("a", 1), entry("b", 1), entry("c", 1), entry("d", 1)});
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"d", "c", "b", "a"}, {"2024-03-05", "2024-03-06", "2024-03-07", "2024-03-08"}},
        {{"b", "d", "a", "c"}, {"2024-03-07", "2024-03-04", "2024-03-09", "2024-03-05"}},
        {{"a", "b", "a", "d"}, {"2024-03-06", "2024-03-05", "2024-03-10", "2024-03-08"}},
        {{"c", "d"}, {"2024-03-05", "2024-03-06"}},
    };
    for (const auto& [order, days] : cases) {
        std::vector<std::string> entries;
        std::map<std::string, std::string> last;
        for (std::size_t i = 0; i < order.size(); ++i) {
            entries.push_back(entry(order[i], 2, 1, days[i] + " 10:00:00"));
            last[order[i]] = days[i];
        }
        model->updateList();
        backend->answerLast(answer(entries));
        for (const auto& [id, day] : last) EXPECT_EQ(model->get(id)->date(), at((day + " 10:00:00").c_str())) << id;
        EXPECT_EQ(ids(model->getAll()), (std::vector<std::string>{"a", "b", "c", "d"}));
    }
}

TEST_F(ActivitiesTest, losingAccessToTheCurrentActivityClearsTheSelectionAndDropsItsDetails) {
    openWith({entry("a", 1)});
    model->setCurrent("a");
    const std::size_t detail = backend->count() - 1;
    model->updateList();
    recorder.take();
    backend->answerLast(answer({entry("a", 3)}));
    EXPECT_EQ(recorder.take(), (Lines{"[a] NotAvailable", "ActivityRemoved a", "CurrentSet", "Updated"}));
    EXPECT_EQ(model->current(), nullptr);
    EXPECT_FALSE(model->updatingCurrent());
    backend->answer(detail, answer({entry("a", 2, 1, kInside, "<Detailed>1</Detailed>")}));
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(model->get("a")->detailed());
}

TEST_F(ActivitiesTest, choosingTheCurrentActivityAsksForItsDetails) {
    openWith({entry("a", 1), entry("b", 1)});
    model->setCurrent("a");
    EXPECT_EQ(recorder.take(), (Lines{"CurrentSet a", "CurrentUpdating a"}));
    EXPECT_EQ(backend->last().func, "GetActivity");
    EXPECT_EQ(named(backend->last()), (std::vector<std::string>{"a::1"}));
    EXPECT_TRUE(model->updatingCurrent());

    model->setCurrent("a");
    EXPECT_TRUE(recorder.take().empty());
    model->setCurrent("a", true);
    EXPECT_EQ(recorder.take(), (Lines{"CurrentSet a", "CurrentUpdating a"}));

    backend->answerLast(answer({entry("a", 2, 1, kInside,
                                      "<Detailed>1</Detailed><Duration>60</Duration><Users><User><ID>u1</ID>"
                                      "<Type>2</Type></User></Users>")}));
    EXPECT_EQ(recorder.take(), (Lines{"[a] ParticipantsAdded", "[a] PresenterChanged", "[a] Updated",
                                      "ActivityUpdated a", "CurrentUpdated a"}));
    EXPECT_FALSE(model->updatingCurrent());
    Activity* a = model->current();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->detailed());
    EXPECT_EQ(a->presenter()->id(), "u1");

    model->updateList();
    EXPECT_EQ(named(backend->last()), (std::vector<std::string>{"a:v-a:1", "b:v-b:0"}));
    model->setCurrent(std::nullopt);
    EXPECT_EQ(recorder.take(), (Lines{"Updating", "CurrentSet"}));
    model->updateList();
    EXPECT_EQ(named(backend->last()), (std::vector<std::string>{"a:v-a:0", "b:v-b:0"}));
}

TEST_F(ActivitiesTest, aDetailAnswerReportsTheCurrentActivityOnlyWhenItHeldAnEntry) {
    openWith({entry("a", 1)});
    model->setCurrent("a");
    backend->answerLast(answer({}));
    struct Case {
        std::string body;
        Lines expected;
    } cases[] = {
        {answer({}), {}},
        {answer({entry("a", 0)}), {"CurrentUpdated a"}},
        {answer({}, "ERROR"), {}},
    };
    for (const Case& c : cases) {
        model->updateCurrent();
        recorder.take();
        backend->answerLast(c.body);
        EXPECT_EQ(recorder.take(), c.expected) << c.body;
        EXPECT_FALSE(model->updatingCurrent());
    }
}

TEST_F(ActivitiesTest, eachTimerWaitsAFullPeriodAfterItsAnswerFailuresIncluded) {
    kel::test::LogCapture log;
    openWith({entry("a", 1)});
    model->setCurrent("a");
    backend->answerLast(answer({entry("a", 2)}));
    const std::size_t sent = backend->count();

    kel::test::advance(29'999);
    EXPECT_EQ(backend->count(), sent);
    kel::test::advance(1);
    ASSERT_EQ(backend->count(), sent + 1);
    EXPECT_EQ(backend->last().func, "GetActivity");
    // Nothing more while both requests wait for their answers.
    kel::test::advance(270'000);
    ASSERT_EQ(backend->count(), sent + 2);
    EXPECT_EQ(backend->last().func, "GetActivities");
    kel::test::advance(3'600'000);
    EXPECT_EQ(backend->count(), sent + 2);

    recorder.take();
    backend->answerLast(answer({}, "ERROR"));
    backend->answer(sent, answer({}, "ERROR"));
    EXPECT_EQ(recorder.take(), (Lines{"Updated"}));
    EXPECT_TRUE(log.has("Activities|Erreur à la mise à jour des données de la liste: CODE"));
    EXPECT_FALSE(model->updatingList());
    EXPECT_FALSE(model->updatingCurrent());
    kel::test::advance(30'000);
    EXPECT_EQ(backend->last().func, "GetActivity");
    kel::test::advance(270'000);
    EXPECT_EQ(backend->last().func, "GetActivities");
}

TEST_F(ActivitiesTest, aNewRefreshPeriodAppliesAtOnce) {
    openWith({});
    const std::size_t sent = backend->count();
    model->setUpdateListDelay(30);
    kel::test::advance(30'000);
    EXPECT_EQ(backend->count(), sent + 1);
}

TEST_F(ActivitiesTest, staleAnswersAreDropped) {
    struct Case {
        const char* name;
        std::function<void(Activities&)> between;  // after the first request went
        std::size_t requests;                          // sent in all by then
    };
    const Case cases[] = {
        {"a second request", [](Activities& m) { m.updateList(); }, 2},
        {"another range",
         [](Activities& m) { m.setDateRange(at("2024-03-11 00:00:00"), at("2024-03-17 00:00:00")); }, 2},
        {"a suspension", [](Activities& m) { m.suspend(); }, 1},
        {"a suspension, then an activation without the range",
         [](Activities& m) {
             m.suspend();
             m.activate(true, false);
         },
         1},
    };
    for (const Case& c : cases) {
        backend->sent.clear();
        model = std::make_unique<Activities>(std::make_unique<FakeActivitiesAPI>(backend));
        recorder.listen(*model);
        open();
        c.between(*model);
        ASSERT_EQ(backend->count(), c.requests) << c.name;
        recorder.take();
        backend->answer(0, answer({entry("late", 1)}));
        EXPECT_EQ(model->get("late"), nullptr) << c.name;
        EXPECT_TRUE(recorder.take().empty()) << c.name;
        EXPECT_EQ(model->updatingList(), c.requests == 2) << c.name;
        // Without a newer request nothing is sent any more: the timer only runs again with a range.
        kel::test::advance(600'000);
        EXPECT_EQ(backend->count(), c.requests) << c.name;
    }
}

TEST_F(ActivitiesTest, theSupersedingRequestCarriesTheNewRangeAndItsAnswerCounts) {
    open();
    model->setDateRange(at("2024-03-04 14:30:00"), at("2024-03-10 14:30:00"));
    EXPECT_EQ(backend->count(), 1u);  // the same range: the request in flight still serves
    model->setDateRange(at("2024-03-11 08:00:00"), at("2024-03-17 08:00:00"));
    ASSERT_EQ(backend->count(), 2u);
    EXPECT_EQ(backend->last().startDate, "2024-03-11 00:00:00");
    backend->answer(1, answer({entry("a", 1, 1, "2024-03-12 10:00:00")}));
    EXPECT_EQ(ids(model->getAll()), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(model->updatingList());
}

TEST_F(ActivitiesTest, aDetailAnswerForAnEarlierChoiceIsDropped) {
    openWith({entry("a", 1), entry("b", 1)});
    model->setCurrent("a");
    model->setCurrent("b");
    recorder.take();
    backend->answer(backend->count() - 2, answer({entry("a", 2, 1, kInside, "<Detailed>1</Detailed>")}));
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(model->updatingCurrent());
    backend->answerLast(answer({entry("b", 2, 1, kInside, "<Detailed>1</Detailed>")}));
    EXPECT_EQ(recorder.take(), (Lines{"[b] Updated", "ActivityUpdated b", "CurrentUpdated b"}));
}

TEST_F(ActivitiesTest, activationKeepsOrClearsTheRangeAndTheSelection) {
    openWith({entry("a", 1)});
    model->setCurrent("a");
    backend->answerLast(answer({entry("a", 2)}));
    model->suspend();
    model->activate(true, true);
    const std::size_t sent = backend->count();
    EXPECT_EQ(model->currentID(), "a");
    kel::test::advance(30'000);
    EXPECT_EQ(backend->last().func, "GetActivity");  // one period after activation
    kel::test::advance(270'000);
    EXPECT_EQ(backend->count(), sent + 2);
    EXPECT_EQ(backend->last().func, "GetActivities");

    model->suspend();
    recorder.take();
    model->activate(false, false);
    EXPECT_EQ(recorder.take(), (Lines{"CurrentSet"}));
    EXPECT_FALSE(model->startDate().has_value());
    EXPECT_THROW(model->updateList(), std::logic_error);
    kel::test::advance(3'600'000);
    EXPECT_EQ(backend->count(), sent + 2);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(ActivitiesTest, answersWhileSuspendedAreNotMerged) {
    open();
    model->suspend();
    model->updateList();  // asked for while suspended
    recorder.take();
    backend->answerLast(answer({entry("a", 1)}));
    EXPECT_EQ(recorder.take(), (Lines{"Updated"}));
    EXPECT_EQ(model->get("a"), nullptr);
    kel::test::advance(600'000);
    EXPECT_EQ(backend->count(), 2u);
}

TEST_F(ActivitiesTest, afterUnloadNothingReachesAListenerAndNoTimerRuns) {
    openWith({entry("a", 1)});
    model->setCurrent("a");
    model->updateList();
    recorder.take();
    const std::size_t sent = backend->count();
    model->unload();
    backend->answer(sent - 1, answer({entry("b", 1)}));
    backend->answer(sent - 2, answer({entry("a", 2)}));
    kel::test::advance(3'600'000);
    EXPECT_EQ(backend->count(), sent);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(model->get("a"), nullptr);

    model.reset();  // an answer after the model died
    backend->answer(sent - 1, answer({entry("b", 1)}));
}

TEST_F(ActivitiesTest, aListenerThatDropsTheModelDuringAMergeEndsItSafely) {
    open();
    int added = 0;
    model->addEventListener(ActivitiesEvent::ACTIVITY_ADDED, Listener::of(&added, nullptr, [&](Event&) {
                                if (++added == 2) model.reset();
                            }));
    backend->answerLast(answer({entry("a", 1), entry("b", 1), entry("c", 1)}));
    EXPECT_EQ(added, 2);
    EXPECT_EQ(model, nullptr);
}

TEST_F(ActivitiesTest, anUndecodableTextSpoilsOnlyItsOwnField) {
    openWith({entry("a", 1, 1, kInside, ""), entry("b", 1)});
    model->updateList();
    backend->answerLast(answer({
        "<Activity><ID>a</ID><Status>2</Status><Title>Caf%E9</Title><Type>1</Type><Date>2024-03-07 09:00:00</Date>"
        "</Activity>",
        entry("b", 2, 1, kInside, ""),
        entry("c", 1),
    }));
    EXPECT_EQ(model->get("a")->title(), "Caf%E9");
    EXPECT_EQ(model->get("a")->date(), at("2024-03-07 09:00:00"));
    EXPECT_NE(model->get("c"), nullptr);
}

}  // namespace
