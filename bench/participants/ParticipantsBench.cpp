// The costs of the participants list: with 1,000 users, a raised hand until the frame that
// shows the row at its new place is drawn, beside sorting the rows' keys alone; building the
// list of 100, 300 and 1,000 users; a join burst of 300 users into a session of 5,000 chat
// messages, beside building a list of 300.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/ui/views/ScreenContext.h"
#include "base/ui/views/Views.h"
#include "core/sync/activity/Activity.h"
#include "core/sync/module/chat/Chat.h"
#include "core/sync/module/chat/ChatEntry.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/Users.h"
#include "core/sync/module/users/UsersDataEvent.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "platform/runtime/Runtime.h"
#include "support/MillisecondReporter.h"
#include "ui/views/Sync/participants/ParticipantsOrder.h"
#include "ui/views/Sync/participants/ViewParticipants.h"
#include "ui/views/Sync/participants/ViewParticipantsSettings.h"

namespace {

using core::sync::module::users::UsersDataEvent;
using ui::views::Sync::participants::ParticipantsOrder;
using ui::views::Sync::participants::ViewParticipants;

// The other users are numbered from 2, which keeps this id free of clashes.
constexpr std::uint32_t kMe = 1;

// One frame and a little more: the division rounds down, so 1 is added. A rate of 24 would give 41
// + 1 = 42, past the 41.67 of a frame.
void nextFrame() { platform::runtime::Runtime::get().advance(1000 / platform::runtime::Runtime::kFrameRate + 1); }

// Hands the library the duration of the step alone, so sessions can be built, reset and torn down
// around it without being counted. The benchmark has to be registered with UseManualTime.
template <class F>
void timed(benchmark::State& state, F step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Scatters the names so that their order is not that of the ids: 12 gives Nom95028 and 13 gives
// Nom2947. 7919 shares no factor with 100000, so ids below 100000 get distinct names.
std::string lastName(std::uint32_t i) { return "Nom" + std::to_string((i * 7919) % 100000); }

// Everyone has the same first name, which leaves the last name to tell users apart.
std::unique_ptr<core::sync::module::users::User> user(std::uint32_t id) {
    auto u = std::make_unique<core::sync::module::users::User>();
    u->setId(id);
    u->setFirstName("Prénom");
    u->setLastName(lastName(id));
    return u;
}

// A session of `users` others and `messages` public chat messages; the list on a stage of
// 400 × 800 once shown.
struct Session {
    // The order counts: the model listens to the producer before join() fires on it, and the chat
    // is built on chatSO before the entries are fired there. With no other users, join() still
    // fires an ADD event, with an empty batch.
    Session(std::uint32_t users, std::uint32_t messages) : stage(400, 800) {
        auto me = std::make_unique<core::sync::module::users::UserCurrent>();
        me->setId(kMe);
        me->setLastName("Moi");
        core::sync::module::users::Users::Records records;
        records.push_back(std::move(me));
        model = std::make_unique<core::sync::module::users::Users>(std::move(records), kMe);
        model->addDataSource(&producer);
        activity = std::make_unique<core::sync::activity::Activity>(*model);
        chat = std::make_unique<core::sync::module::chat::Chat>(&chatSO, *model);
        join(2, users);
        core::sync::module::chat::ChatEvent::Entries entries;
        for (std::uint32_t i = 0; i < messages; ++i) {
            auto e = std::make_shared<core::sync::module::chat::ChatEntry>();
            // The senders cycle through the ids from 2 on, 300 more than there are users. For a
            // session of 0 users that is 2 to 301, exactly those joinBurst adds later, each with
            // 16 or 17 of the 5,000 messages. The 300 also keeps the divisor above zero.
            e->setSenderID(2 + i % (users + 300));
            e->setMessage("m");
            e->setDate(1.0e12);
            entries.push_back(std::move(e));
        }
        if (!entries.empty()) {
            core::sync::module::chat::ChatEvent e(core::sync::module::chat::ChatEvent::CHAT_ENTRY, std::move(entries));
            (void)chatSO.fire(e);
        }
    }
    // The view is unloaded first, while the users, activity and chat it was given still exist, and
    // a frame passes before chat and activity are unloaded. A session that was never shown has no
    // area to unload.
    ~Session() {
        if (area) area->unload();
        nextFrame();
        chat->unload();
        activity->unload();
    }
    // The whole batch travels in one ADD event, so a burst of 300 reaches the model as a single
    // change.
    void join(std::uint32_t first, std::uint32_t count) {
        core::sync::module::users::Users::Records batch;
        for (std::uint32_t i = 0; i < count; ++i) batch.push_back(user(first + i));
        UsersDataEvent e(UsersDataEvent::ADD, std::move(batch));
        (void)producer.fire(e);
    }
    void show() {
        // The settings carry plain pointers to objects this Session owns, so the view must not use
        // them once the Session is gone.
        ui::views::Sync::participants::ParticipantsSession s;
        s.context = &base::ui::views::ScreenContext::none();
        s.users = model.get();
        s.activity = activity.get();
        s.chat = chat.get();
        area = &stage.addChild(std::make_unique<base::ui::views::Views>(base::geom::Size(300, 800)));
        view = static_cast<ViewParticipants*>(
            area->show(base::ui::views::ViewClass::of<ViewParticipants>(),
                       std::make_shared<ui::views::Sync::participants::ViewParticipantsSettings>(std::move(s))));
    }
    // A state change names its user by id and carries the new state as the value; the list of
    // records stays empty.
    void setState(std::uint32_t id, std::uint32_t state) {
        UsersDataEvent e(UsersDataEvent::STATE, {}, {id}, platform::Value(state));
        (void)producer.fire(e);
    }

    // Members are destroyed from the last to the first: chat and activity go before the model they
    // refer to, and the dispatchers outlive all three. The stage goes last, views included, which
    // is why the destructor unloads the area beforehand.
    platform::display::Stage stage;
    platform::events::EventDispatcher producer, chatSO;
    std::unique_ptr<core::sync::module::users::Users> model;
    std::unique_ptr<core::sync::activity::Activity> activity;
    std::unique_ptr<core::sync::module::chat::Chat> chat;
    base::ui::views::Views* area = nullptr;
    ViewParticipants* view = nullptr;
};

void raisedHand(benchmark::State& state) {
    Session s(std::uint32_t(state.range(0)), 0);
    s.show();
    // The first frame is run and drawn before the loop, so the building of the list is not charged
    // to the first raised hand.
    nextFrame();
    s.stage.render();
    std::uint32_t next = 2;
    for (auto _ : state) {
        // Each iteration takes another user. The 50 registered iterations use ids 2 to 51, well
        // within the 1,000 users present.
        const std::uint32_t id = next++;
        timed(state, [&] {
            s.setState(id, core::sync::module::users::EUserState::HAND_UP);
            nextFrame();
            s.stage.render();
        });
        // The hand is lowered outside the timed step, so each iteration starts with no hand
        // raised.
        s.setState(id, core::sync::module::users::EUserState::NORMAL);
        nextFrame();
    }
}

void keysSorted(benchmark::State& state) {
    ParticipantsOrder order("fr-CA");
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < std::uint32_t(state.range(0)); ++i) {
        order.add(2 + i, lastName(2 + i), "Prénom");
        ids.push_back(2 + i);
    }
    // Sorted once beforehand, so each timed sort starts from an ordered list in which a single id
    // has to move, as when one user raises a hand.
    order.sort(ids);
    std::uint32_t next = 2;
    for (auto _ : state) {
        // The sort works on a copy made outside the timed step, leaving the ordered list as it was
        // for the next iteration.
        std::vector<std::uint32_t> copy = ids;
        const std::uint32_t id = next++;
        timed(state, [&] {
            order.setHand(id, true);
            order.sort(copy);
        });
        order.setHand(id, false);
        benchmark::DoNotOptimize(copy.data());
    }
}

// Every iteration needs a new Session, since a list can be built from nothing only once. Creating
// and destroying it lies outside the timed step, which runs from show() to the drawn frame.
void rowsBuilt(benchmark::State& state) {
    for (auto _ : state) {
        Session s(std::uint32_t(state.range(0)), 0);
        timed(state, [&] {
            s.show();
            nextFrame();
            s.stage.render();
        });
    }
}

void joinBurst(benchmark::State& state) {
    for (auto _ : state) {
        // All 5,000 messages are there before their senders join, and the list is already shown,
        // so the timed part is the burst alone.
        Session s(0, 5000);
        s.show();
        nextFrame();
        timed(state, [&] {
            s.join(2, 300);
            nextFrame();
            s.stage.render();
        });
    }
}

// The iteration count is fixed because each iteration uses up an id; more than 1,000 would run
// past the last user. keysSorted has the same limit.
BENCHMARK(raisedHand)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(keysSorted)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(rowsBuilt)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(joinBurst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    platform::runtime::Runtime::get().setVirtualClock(true);
    kel::bench::MillisecondReporter collect;
    benchmark::RunSpecifiedBenchmarks(&collect);
    auto exact = [&collect](const std::string& name) { return collect.exact(name); };
    // The ratio is measured over base, so the order of the names matters. A base without a time
    // gives 0.00.
    auto pair = [&exact](const std::string& what, const std::string& base, const char* baseLabel,
                         const std::string& measured, const char* measuredLabel, const char* ratioLabel) {
        const double a = exact(base), b = exact(measured);
        std::printf("%s %s: %.3f ms\n", what.c_str(), baseLabel, a);
        std::printf("%s %s: %.3f ms\n", what.c_str(), measuredLabel, b);
        std::printf("%s %s: %.2f\n", what.c_str(), ratioLabel, a > 0 ? b / a : 0.0);
    };
    pair("participants list of 1000, a raised hand,", "keysSorted/1000", "keys sorted alone", "raisedHand/1000",
         "to the drawn frame", "frame / keys");
    // A cost that grew in proportion to the rows would print about 10 here and about 3 for the
    // pair below.
    pair("participants list, building 1000 rows beside 100,", "rowsBuilt/100", "100 rows", "rowsBuilt/1000", "1000 rows",
         "1000 / 100");
    pair("participants list, building 300 rows beside 100,", "rowsBuilt/100", "100 rows", "rowsBuilt/300", "300 rows",
         "300 / 100");
    // The base is the rowsBuilt run with 300 users, the size of the burst, so a ratio near 1 means
    // joining costs about as much as building those rows.
    pair("participants list, a join burst of 300 with 5000 messages,", "rowsBuilt/300", "building 300 rows", "joinBurst",
         "the burst to the drawn frame", "burst / build");
    return 0;
}
