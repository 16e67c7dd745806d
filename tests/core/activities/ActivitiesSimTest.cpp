// The activities model through the back-end facade and real HTTP against kel-sim, whose seed
// changes between refreshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/Kel.h"
#include "core/activities/Activities.h"
#include "core/activities/ActivitiesRecorder.h"
#include "core/events/KelCoreEvent.h"
#include "kel-sim/SeedChange.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"

using core::Kel;
using core::activities::Activities;
using core::activities::Activity;
using core::events::KelCoreEvent;
using kel::test::ActivitiesRecorder;
using kelsim::Fault;
using kelsim::Seed;
using kelsim::SeedChange;
using platform::events::Event;
using platform::events::Listener;

namespace {

constexpr double kDay = 86'400'000;

// Today's time plus whole days, from the real clock (the simulator's seed is placed by it).
double days(int n) { return static_cast<double>(std::time(nullptr)) * 1000 + n * kDay; }

std::vector<std::string> ids(const std::vector<Activity*>& list) {
    std::vector<std::string> out;
    for (auto* a : list) out.push_back(a->id());
    std::sort(out.begin(), out.end());
    return out;
}

class ActivitiesSimTest : public kel::test::KelSimSuite {
protected:
    void SetUp() override {
        startSim();  // a fresh seed for every test
        kel = std::make_unique<Kel>(2);
        kel->addEventListener(KelCoreEvent::CONNECTION_SUCCESS,
                              Listener::of(this, nullptr, [this](Event&) { signedIn = true; }));
        kel->connectSSO(sim->url(), "sso-alice-link");
        ASSERT_TRUE(kel::test::runUntil([&] { return signedIn; }, 60000));
        kel->activateActivities(true, false);
        model = Kel::activities();
        ASSERT_NE(model, nullptr);
        recorder.listen(*model);
    }
    void TearDown() override {
        kel.reset();
        KelSimSuite::TearDown();
    }

    // Waits for the answer of the request just sent.
    void waitFor(const std::string& line) {
        ASSERT_TRUE(kel::test::runUntil([&] { return recorder.has(line); }, 60000)) << line;
    }
    void refresh() {
        recorder.take();
        model->updateList();
        waitFor("Updated");
    }
    void refreshCurrent() {
        recorder.take();
        model->updateCurrent();
        waitFor("CurrentUpdated " + *model->currentID());
    }
    void change(const SeedChange& c) {
        std::string error;
        ASSERT_TRUE(sim->backend().change(c, &error)) << error;
    }

    std::unique_ptr<Kel> kel;
    bool signedIn = false;
    Activities* model = nullptr;
    ActivitiesRecorder recorder;
};

TEST_F(ActivitiesSimTest, theListFollowsTheBackEndAsItChanges) {
    model->setDateRange(days(-1), days(3));
    waitFor("Updated");
    EXPECT_EQ(ids(model->getAll()), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1006", "1008"}));
    EXPECT_EQ(model->get("1002")->title(), "Cours de français 101");

    auto rename = SeedChange::updateActivity("1002");
    rename.title = "Cours de français 102";
    change(rename);
    Seed::Activity extra;
    extra.id = "2001";
    extra.title = "Nouvelle activité";
    extra.date = std::time(nullptr) + 3600;
    extra.participants = {{"101", 3}};
    change(SeedChange::addActivity(extra));
    change(SeedChange::removeAccess("1006", "101"));
    refresh();
    const auto seen = recorder.take();
    for (const char* line : {"[1002] Updated", "ActivityUpdated 1002", "ActivityAdded 2001", "[1006] NotAvailable",
                             "ActivityRemoved 1006"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), line), seen.end()) << line;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "ActivityAdded 1006"), seen.end());
    EXPECT_EQ(model->get("1002")->title(), "Cours de français 102");
    EXPECT_EQ(ids(model->getAll()), (std::vector<std::string>{"1001", "1002", "1003", "1004", "1008", "2001"}));

    auto move = SeedChange::updateActivity("1002");
    move.date = std::time(nullptr) + 10 * 86400;
    change(move);
    refresh();
    EXPECT_FALSE(model->get("1002")->available());
    EXPECT_FALSE(model->get("1006")->available());  // its access is still lost

    kel->disconnect();
    EXPECT_EQ(Kel::activities(), nullptr);
}

TEST_F(ActivitiesSimTest, theCurrentActivityBringsItsParticipantsAndRecordings) {
    model->setDateRange(days(-1), days(3));
    waitFor("Updated");
    recorder.take();
    model->setCurrent("1001");
    waitFor("CurrentUpdated 1001");
    Activity* a = model->current();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->detailed());
    EXPECT_EQ(a->participants().size(), 3u);
    EXPECT_EQ(a->presenter(), nullptr);
    EXPECT_EQ(a->phoneRoomPin(), "4321");
    EXPECT_EQ(a->phoneUserPin(), "1111");
    ASSERT_EQ(a->records().size(), 1u);
    EXPECT_EQ(a->records()[0]->title(), "Réunion de la semaine dernière");
    EXPECT_EQ(a->records()[0]->files().size(), 3u);

    change(SeedChange::addParticipant("1001", {"103", 2}));
    Seed::Record r;
    r.id = "r-1001-2";
    r.title = "Réunion d'aujourd'hui";
    r.date = std::time(nullptr);
    r.files = {{"f1", 1, 60, 10.5, "640x360"}};
    change(SeedChange::addRecording("1001", r));
    refreshCurrent();
    const auto seen = recorder.take();
    for (const char* line : {"[1001] ParticipantsAdded", "[1001] PresenterChanged", "[1001] RecordsAdded"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), line), seen.end()) << line;
    ASSERT_NE(a->presenter(), nullptr);
    EXPECT_EQ(a->presenter()->displayName(), "Carol Roy");
    EXPECT_EQ(a->getRecord("r-1001-2")->files()[0]->size(), 10.5);
}

TEST_F(ActivitiesSimTest, timersRefreshAfterFullPeriodsAndSurviveTransportFailures) {
    model->setDateRange(days(-1), days(3));
    waitFor("Updated");
    model->setCurrent("1001");
    waitFor("CurrentUpdated 1001");
    sim->clearJournal();
    sim->addFault(Fault::drop("GetActivity"));
    sim->addFault(Fault::drop("GetActivities"));
    const auto start = platform::runtime::Runtime::get().now();

    // Both refreshes fail on the wire, yet each comes again one period after its failure.
    ASSERT_TRUE(kel::test::runUntil([&] { return count("GetActivity") == 2; }, 120000));
    const auto second = platform::runtime::Runtime::get().now() - start;
    EXPECT_GE(second, 60000);
    EXPECT_LT(second, 70000);
    ASSERT_TRUE(kel::test::runUntil([&] { return count("GetActivities") == 2; }, 700000));
    EXPECT_GE(platform::runtime::Runtime::get().now() - start, 600000);
    const auto journal = sim->journalOf("GetActivities");
    EXPECT_EQ(journal[0].fault, "drop");
    EXPECT_EQ(journal[1].fault, "");
}

TEST_F(ActivitiesSimTest, anAnswerOverTakenByARangeChangeIsDropped) {
    // The delay is real time on the server: on the virtual clock an idle loop would jump past the
    // requests' own deadlines while the answer is still on its way.
    kel::test::RealClock real;
    sim->addFault(Fault::delay("GetActivities", 800));
    model->setDateRange(days(-1), days(3));
    model->setDateRange(days(15), days(17));
    waitFor("Updated");
    // Let the slow first answer arrive too.
    ASSERT_TRUE(kel::test::runUntil(
        [&] {
            const auto j = sim->journalOf("GetActivities");
            return j.size() == 2 && j[0].status == 200;
        },
        5000));
    kel::test::runUntil([] { return false; }, 300);
    EXPECT_EQ(model->get("1001"), nullptr);
    EXPECT_EQ(ids(model->getAll()), (std::vector<std::string>{"1003", "1004", "1009"}));
    EXPECT_FALSE(model->updatingList());
}

}  // namespace
