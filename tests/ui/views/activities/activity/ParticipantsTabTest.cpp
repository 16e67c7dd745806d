#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include <asio.hpp>

#include "platform/runtime/Runtime.h"

#include "PaneFixture.h"
#include "core/activities/events/ActivityEvent.h"
#include "core/activities/ActivityParticipant.h"
#include "ui/views/activities/activity/GroupItemUI.h"
#include "ui/views/activities/activity/ParticipantItemUI.h"
#include "ui/views/activities/activity/ViewActivityParticipants.h"

namespace kel::test {
namespace {

using ui::views::activities::activity::GroupItemUI;
using ui::views::activities::activity::ParticipantItemUI;
using ui::views::activities::activity::ViewActivityParticipants;

struct Person {
    std::string id;
    int type;
    std::string first, last;
    std::string photo;
};

std::string users(const std::vector<Person>& people) {
    std::string xml = "<Users>";
    for (const auto& p : people) xml += user(p.id, p.type, p.first, p.last, p.photo);
    return xml + "</Users>";
}

class ParticipantsTabTest : public PaneFixture {
protected:
    // The pane on the Participants tab of activity 1001 with these users, built to the end.
    ViewActivityParticipants& show(const std::vector<Person>& people) {
        if (!pane) openPane();
        choose({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>" + users(people)});
        pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
        tab = dynamic_cast<ViewActivityParticipants*>(pane->contents()->activeView());
        EXPECT_NE(tab, nullptr);
        finish();
        return *tab;
    }
    void finish() {
        for (int i = 0; i < 2000 && tab->building(); ++i) nextFrames(1);
    }
    // The tab shown over `count` participants, its build started on a clock that gains `step` ms
    // at each reading.
    std::vector<Person> startBuild(int count, std::int64_t& now, std::int64_t step) {
        std::vector<Person> people;
        for (int i = 0; i < count; ++i) people.push_back({"u" + std::to_string(i), 1, "F", "L" + std::to_string(1000 + i)});
        openPane();
        choose({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>" + users(people)});
        (void)FrameBudget::setClock([&now, step] { return now += step; });
        pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
        tab = dynamic_cast<ViewActivityParticipants*>(pane->contents()->activeView());
        EXPECT_NE(tab, nullptr);
        return people;
    }
    void answer(const std::vector<Person>& people) {
        refresh({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>" + users(people),
                 "v" + std::to_string(++stamp)});
    }
    // The rows as the test reads them: headers in brackets, then the participants' ids.
    Lines rows() const { return tab->rowIds(); }

    ViewActivityParticipants* tab = nullptr;
    int stamp = 1;
};

TEST_F(ParticipantsTabTest, GroupsByRoleAndSortsByLastName) {
    show({{"a2", 3, "Jean", "du Bois"}, {"x", 7, "Odd", "Type"}, {"p", 2, "Ana", "Lopez"}, {"a1", 3, "Zoé", "Abel"}});
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p", "animatorsGroup", "a1", "a2"}));
    auto* header = dynamic_cast<GroupItemUI*>(tab->list()->getListItemById("animatorsGroup"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->nameLabel(), "Leaders");
    auto* row = dynamic_cast<ParticipantItemUI*>(tab->list()->getListItemById("a2"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel(), "Jean du Bois");
    EXPECT_EQ(row->roleLabel(), "Leader");
}

TEST_F(ParticipantsTabTest, EventsMoveInsertAndRemoveRowsWithTheirHeaders) {
    show({{"p", 2, "Ana", "Lopez"}, {"a1", 3, "Zoé", "Abel"}, {"u1", 1, "Bo", "Li"}});
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p", "animatorsGroup", "a1", "participantsGroup", "u1"}));

    // The last animator goes, and its header with it.
    answer({{"p", 2, "Ana", "Lopez"}, {"u1", 1, "Bo", "Li"}});
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p", "participantsGroup", "u1"}));

    // Two added in one event stand at their places, whatever their order in it.
    answer({{"p", 2, "Ana", "Lopez"}, {"u1", 1, "Bo", "Li"}, {"u3", 1, "Cy", "Zed"}, {"u2", 1, "Di", "Abe"}});
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p", "participantsGroup", "u2", "u1", "u3"}));

    // A type change moves the row, brings the animators' header and keeps the others in place.
    answer({{"p", 2, "Ana", "Lopez"}, {"u1", 3, "Bo", "Li"}, {"u3", 1, "Cy", "Zed"}, {"u2", 1, "Di", "Abe"}});
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p", "animatorsGroup", "u1", "participantsGroup", "u2", "u3"}));
    auto* moved = dynamic_cast<ParticipantItemUI*>(tab->list()->getListItemById("u1"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->roleLabel(), "Leader");

    // The participants' header goes with the last participant.
    answer({{"p", 2, "Ana", "Lopez"}, {"u1", 3, "Bo", "Li"}, {"u3", 3, "Cy", "Zed"}, {"u2", 3, "Di", "Abe"}});
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p", "animatorsGroup", "u2", "u1", "u3"}));
}

TEST_F(ParticipantsTabTest, BuildsInFrameSlicesOfTwentyMillisecondsAtLeastOneRowEach) {
    // Each reading of the build's clock takes 3 ms of work: 20 ms hold seven rows after the first.
    std::int64_t now = 0;
    const std::vector<Person> people = startBuild(500, now, 3);
    ASSERT_NE(tab, nullptr);
    std::vector<std::size_t> perFrame;
    std::size_t before = tab->list()->length();
    for (int i = 0; i < 1000 && tab->building(); ++i) {
        nextFrames(1);
        perFrame.push_back(tab->list()->length() - before);
        before = tab->list()->length();
    }
    EXPECT_FALSE(tab->building());
    EXPECT_EQ(tab->list()->length(), 501u);
    ASSERT_GT(perFrame.size(), 10u);
    for (std::size_t n : perFrame) EXPECT_LE(n, 8u);
    EXPECT_GE(*std::min_element(perFrame.begin(), perFrame.end() - 1), 1u);

    // A clock that jumps past the budget at once still adds one row a frame.
    (void)FrameBudget::setClock([&now] { return now += 100; });
    answer(people);  // the same users: nothing changes
    list({{"1002", "B", 1, "2013-03-06 10:00:00"}});
    model->setCurrent("1002");
    // The first details' rows come from the build alone, none at once from their events.
    std::optional<std::size_t> rowsAtTheEvent;
    auto seen = model->get("1002")->subscribe(core::activities::events::ActivityEvent::PARTICIPANTS_ADDED,
                                              [&](core::activities::events::ActivityEvent&) { rowsAtTheEvent = tab->list()->length(); });
    backend->answerLast(detailsAnswer({{"1002", "B", 1, "2013-03-06 10:00:00", "<Duration>60</Duration>" + users(people)}}));
    EXPECT_EQ(rowsAtTheEvent, std::optional<std::size_t>(0));
    ASSERT_EQ(tab->list()->length(), 0u);
    nextFrames(1);
    EXPECT_EQ(tab->list()->length(), 2u);  // the header and one participant
}

// The build's own start (ordering the participants, in the frame that brought them) counts
// against the first slice: work that took 15 ms leaves that frame room for two rows, not seven.
TEST_F(ParticipantsTabTest, TheFirstSliceCountsTheWorkThatStartedTheBuild) {
    std::int64_t now = 0;
    startBuild(100, now, 3);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->building());
    now += 15;
    nextFrames(1);
    EXPECT_EQ(tab->list()->length(), 3u);  // the header and two participants
    const std::size_t before = tab->list()->length();
    nextFrames(1);
    EXPECT_EQ(tab->list()->length() - before, 7u);  // a later slice has the whole budget
}

// The frame that draws the new list first makes only the rows that fill its view, however much
// of the budget is left; the next frames go on with the budget.
TEST_F(ParticipantsTabTest, TheFirstSliceOfABuildFillsTheView) {
    std::int64_t now = 0;
    startBuild(300, now, 0);  // a clock that stands still: the budget never runs out
    ASSERT_NE(tab, nullptr);
    nextFrames(1);
    const base::ui::mobile::lists::ScrollList& list = *tab->list();
    const std::size_t first = list.length();
    EXPECT_GE(list.contentHeight(), list.listHeight());
    EXPECT_GT(first, 2u);
    EXPECT_LT(first, 40u);
    EXPECT_TRUE(tab->building());
    nextFrames(1);
    EXPECT_EQ(list.length(), 301u);  // the rest in one slice of the standing clock
}

TEST_F(ParticipantsTabTest, RandomEventsDuringABuildKeepEachIdOnceInGroupedOrder) {
    std::mt19937 random(37);
    std::map<std::string, Person> people;
    for (int i = 0; i < 120; ++i) {
        const std::string id = "u" + std::to_string(i);
        people[id] = {id, int(1 + random() % 3), "F", "L" + std::to_string(1000 + random() % 9000)};
    }
    auto list = [&] {
        std::vector<Person> out;
        for (const auto& [id, p] : people) out.push_back(p);
        return out;
    };
    openPane();
    choose({"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>" + users(list())});
    std::int64_t now = 0;
    (void)FrameBudget::setClock([&now] { return now += 4; });
    pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
    tab = dynamic_cast<ViewActivityParticipants*>(pane->contents()->activeView());
    ASSERT_NE(tab, nullptr);
    int next = 120;
    for (int round = 0; round < 12 && tab->building(); ++round) {
        nextFrames(1);
        for (int k = 0; k < 4; ++k) {
            auto it = people.begin();
            std::advance(it, random() % people.size());
            switch (random() % 3) {
                case 0:
                    people.erase(it);
                    break;
                case 1:
                    it->second.type = int(1 + random() % 3);
                    break;
                default: {
                    const std::string id = "u" + std::to_string(next++);
                    people[id] = {id, int(1 + random() % 3), "F", "L" + std::to_string(1000 + random() % 9000)};
                }
            }
        }
        answer(list());
    }
    finish();

    // The grouped order: presenters, animators, participants, each by last name (then as listed).
    Lines expected;
    for (int type : {2, 3, 1}) {
        std::vector<Person> group;
        for (const auto& p : tab->activity()->participants())
            if (int(p->type()) == type) group.push_back(people[p->id()]);
        if (group.empty()) continue;
        expected.push_back(type == 2 ? "presentersGroup" : type == 3 ? "animatorsGroup" : "participantsGroup");
        std::stable_sort(group.begin(), group.end(), [](const Person& a, const Person& b) { return a.last < b.last; });
        for (const auto& p : group) expected.push_back(p.id);
    }
    Lines got = rows();
    // Equal last names may stand in either order: compare the names in place of those ids.
    auto names = [&](const Lines& ids) {
        Lines out;
        for (const auto& id : ids) out.push_back(people.contains(id) ? people[id].last + "/" + std::to_string(people[id].type) : id);
        return out;
    };
    EXPECT_EQ(names(got), names(expected));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << "an id listed twice";
}

TEST_F(ParticipantsTabTest, PicturesLoadFourAtATimeInRowOrder) {
    // A picture server on loopback that takes every connection and never answers.
    asio::ip::tcp::acceptor acceptor(platform::runtime::Runtime::get().io(),
                                      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> held;
    std::function<void()> accept = [&] {
        auto socket = std::make_unique<asio::ip::tcp::socket>(platform::runtime::Runtime::get().io());
        auto* s = socket.get();
        held.push_back(std::move(socket));
        acceptor.async_accept(*s, [&](const asio::error_code& error) {
            if (!error) accept();
        });
    };
    accept();
    kel.setServerURL("http://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()));

    std::vector<Person> people;
    for (int i = 0; i < 10; ++i)
        people.push_back({"u" + std::to_string(i), 1, "F", "L" + std::to_string(10 + i), "ph" + std::to_string(i)});
    show(people);
    nextFrames(3);
    EXPECT_EQ(tab->picturesLoading(), ViewActivityParticipants::kPictureTurns);
    std::vector<bool> waiting;
    for (int i = 0; i < 10; ++i)
        waiting.push_back(
            dynamic_cast<ParticipantItemUI*>(tab->list()->getListItemById("u" + std::to_string(i)))->pictureWaiting());
    EXPECT_EQ(waiting, (std::vector<bool>{false, false, false, false, true, true, true, true, true, true}));
    acceptor.close();
}

TEST_F(ParticipantsTabTest, AnotherActivityWhileHiddenRebuildsOnlyWhenShownAgain) {
    openPane();
    choose({"1002", "B", 1, "2013-03-06 10:00:00", "<Duration>60</Duration>" + users({{"q", 1, "Bo", "Li"}})});
    show({{"p", 2, "Ana", "Lopez"}});
    pane->activateView(ViewActivity::VIEW_DETAILS);
    nextFrames(1);
    model->setCurrent("1002");
    backend->answerLast(detailsAnswer({{"1002", "B", 1, "2013-03-06 10:00:00",
                                        "<Duration>60</Duration>" + users({{"q", 1, "Bo", "Li"}}), "v2"}}));
    nextFrames(2);
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p"}));
    pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
    finish();
    EXPECT_EQ(rows(), (Lines{"participantsGroup", "q"}));
}

TEST_F(ParticipantsTabTest, ATabOpenedWhileTheFirstDetailsAreAwaitedBuildsThemFrameByFrame) {
    openPane();
    list({{"1001", "A", 1, "2013-03-05 10:00:00"}});
    model->setCurrent("1001");  // its details asked, not answered yet
    pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
    tab = dynamic_cast<ViewActivityParticipants*>(pane->contents()->activeView());
    ASSERT_NE(tab, nullptr);
    std::optional<std::size_t> rowsAtTheEvent;
    auto seen = model->get("1001")->subscribe(core::activities::events::ActivityEvent::PARTICIPANTS_ADDED,
                                              [&](core::activities::events::ActivityEvent&) { rowsAtTheEvent = tab->list()->length(); });
    backend->answerLast(detailsAnswer(
        {{"1001", "A", 1, "2013-03-05 10:00:00", "<Duration>60</Duration>" + users({{"q", 1, "Bo", "Li"}, {"p", 2, "Ana", "Lopez"}})}}));
    EXPECT_EQ(rowsAtTheEvent, std::optional<std::size_t>(0));
    EXPECT_TRUE(tab->building());
    finish();
    EXPECT_EQ(rows(), (Lines{"presentersGroup", "p", "participantsGroup", "q"}));
}

}  // namespace
}  // namespace kel::test
