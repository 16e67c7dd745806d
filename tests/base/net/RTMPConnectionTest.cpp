/*
 * Checks the connection's state machine on a fake transport, where statuses and errors are
 * injected by hand and the clock moves only when told to, so every event can be compared with its
 * exact millisecond. A Rig joins the connection, the transport and an event log; tables of rows
 * run a scenario on a fresh Rig and compare the log and the resulting state. The defaults behind
 * the expected times are a retry delay of 2000 ms and an attempt time-out of 10000 ms. The last
 * tests cover the narrowing of the sequence, the address that is built and the calls that arrive
 * from the server.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/net/NetCallEvent.h"
#include "base/net/RTMPConnection.h"
#include "base/net/RTMPConnectionEvent.h"
#include "base/net/FakeTransport.h"
#include "platform/runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::net::NetCallEvent;
using base::net::RTMPConnection;
using base::net::RTMPConnectionEvent;
using base::net::RTMPPort;
using kel::test::net::FakeTransport;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;

namespace {

constexpr const char* kSuccess = RTMPConnection::STATUS_SUCCESS;
constexpr const char* kClosed = RTMPConnection::STATUS_CLOSED;
constexpr const char* kFailed = RTMPConnection::STATUS_FAILED;
constexpr const char* kRejected = RTMPConnection::STATUS_REJECTED;

// Opens up two things the scenarios need: a transport chosen by the test and an entry list that
// can be replaced, even by an empty one, before the first doConnect.
class TestConnection : public RTMPConnection {
public:
    explicit TestConnection(std::unique_ptr<FakeTransport> t) : RTMPConnection(std::move(t)) {}
    void setSequence(std::vector<RTMPPort> s) { _sequence = std::move(s); }
};

// A connection over a fake transport, with a sequence of two entries, and the record of every
// state event as "Type<entry>@<ms since the start>" ("Try1@2000").
struct Rig {
    // A borrowed pointer: the transport belongs to the connection in c and is valid only as long
    // as that lives.
    FakeTransport* t;
    std::unique_ptr<TestConnection> c;
    std::vector<std::string> events;
    bool preventRejected = false;
    bool preventFailed = false;
    std::function<void(const std::string& type)> onEvent;
    // Taken when the Rig is built, so logged times are offsets from there and do not depend on how
    // far earlier rows moved the clock.
    const std::int64_t t0 = platform::runtime::Runtime::get().now();

    explicit Rig(std::vector<RTMPPort> sequence = {{"rtmp", 1935}, {"rtmps", 443}}) {
        auto fake = std::make_unique<FakeTransport>();
        // The address has to be kept before the move below, which leaves the local pointer empty.
        t = fake.get();
        c = std::make_unique<TestConnection>(std::move(fake));
        c->setSequence(std::move(sequence));
        for (const char* type :
             {RTMPConnectionEvent::CONNECTION_TRY, RTMPConnectionEvent::CONNECTION_TIMEOUT,
              RTMPConnectionEvent::CONNECTION_CONNECTED, RTMPConnectionEvent::CONNECTION_REJECTED,
              RTMPConnectionEvent::CONNECTION_FAILED, RTMPConnectionEvent::CONNECTION_LOST,
              RTMPConnectionEvent::ENCODING_CHANGED}) {
            base::events::Events::addListener(c.get(), type, Listener::of(this, type, [this](Event& e) { record(e); }));
        }
    }
    // Writes the event down first and reacts to it afterwards. If onEvent calls doConnect, the
    // nested "Try" is therefore logged after the event that caused it, as in "Rejected@0 Try0@0".
    void record(Event& e) {
        auto& ev = static_cast<RTMPConnectionEvent&>(e);
        std::string name = ev.type().substr(std::string("Connection.").size());
        // Only a try carries its entry number; other events are logged by name and time alone.
        if (ev.type() == RTMPConnectionEvent::CONNECTION_TRY) name += std::to_string(c->currentTry());
        events.push_back(name + "@" + std::to_string(platform::runtime::Runtime::get().now() - t0));
        // The default has to be prevented during the dispatch, because the machine chooses between
        // a retry and giving up from the event it has just sent.
        if (ev.type() == RTMPConnectionEvent::CONNECTION_REJECTED && preventRejected) ev.preventDefault();
        if (ev.type() == RTMPConnectionEvent::CONNECTION_FAILED && preventFailed) ev.preventDefault();
        if (onEvent) onEvent(ev.type());
    }
    [[nodiscard]] std::string log() const {
        std::string out;
        for (const auto& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }
    // Lets the clock run: what falls due in `ms` happens.
    void wait(std::int64_t ms = 0) { kel::test::advance(ms); }
    void start() { c->doConnect("media.example", "app", "room"); }
    // Plays a full refusal: the rejected status, the close that follows it, then a wait of 0 so
    // that work already due runs before the test goes on.
    void reject(Value application = Value::object()) {
        t->status(kRejected, "Connection rejected.", std::move(application));
        t->status(kClosed);
        wait();
    }
    // Where the machine stands, from the outside.
    [[nodiscard]] std::string state() const {
        // The first match wins, so the order is part of the answer: an unloaded machine is named
        // as such whatever the other flags say. If no flag is set, the log decides: without events
        // it is "idle", otherwise "stopped", as after a loss.
        if (c->unloading()) return "unloaded";
        if (c->timingOut()) return "trying";
        if (c->waitingToRetry()) return "waiting";
        if (c->connected()) return "connected";
        if (c->hasFailed()) return "given up";
        return events.empty() ? "idle" : "stopped";
    }
};

}  // namespace

// Each row brings the machine into a state and applies one event; the log holds every state
// event from the start, with the entry of each attempt and its time.
TEST(RTMPConnection, transitions) {
    // One scenario: run drives the Rig, log must match the whole event record, state is compared
    // with Rig::state(), and check holds further expectations or is left empty.
    struct Row {
        const char* name;
        std::function<void(Rig&)> run;
        const char* log;
        const char* state;
        std::function<void(Rig&)> check;
    };
    const Row rows[] = {
        {"doConnect starts trying on the first entry",
         [](Rig& r) { r.start(); }, "Try0@0", "trying",
         [](Rig& r) {
             // ASSERT leaves this lambda on failure, which protects the access to connects[0] in
             // the next expectation.
             ASSERT_EQ(r.t->connects.size(), 1u);
             EXPECT_EQ(r.t->connects[0].uri, "rtmp://media.example:1935/app/room");
             EXPECT_EQ(r.c->tries(), 0u);
         }},
        {"doConnect while waiting: the old wait does not start another attempt",
         [](Rig& r) {
             // The failure at 0 schedules a retry for 2000. doConnect at 1000 replaces it, and
             // waiting on to 2500 passes the old due time: a surviving timer would add a third
             // "Try".
             r.start();
             r.t->status(kFailed);
             r.wait(1000);
             r.c->doConnect();
             r.wait(1500);
         },
         "Try0@0 Try0@1000", "trying",
         [](Rig& r) {
             EXPECT_EQ(r.t->connects.size(), 2u);
             // An explicit doConnect begins a new count, so the earlier failure is no longer in
             // it.
             EXPECT_EQ(r.c->tries(), 0u);
         }},
        {"success", [](Rig& r) {
             // The status is handled while it is delivered, so "Connected" carries time 0 without
             // any wait.
             r.start();
             r.t->status(kSuccess);
         },
         "Try0@0 Connected@0", "connected", [](Rig& r) { EXPECT_EQ(r.c->successfulTry(), 0); }},
        {"a failure waits, then tries the next entry",
         [](Rig& r) {
             // The failure at 0 plus the default delay of 2000 gives "Try1@2000"; the failed
             // attempt raises the count to 1.
             r.start();
             r.t->status(kFailed);
             r.wait(2000);
         },
         "Try0@0 Try1@2000", "trying", [](Rig& r) { EXPECT_EQ(r.c->tries(), 1u); }},
        {"a close while trying counts as a failure",
         [](Rig& r) {
             // No success came before the close, so it is no "Lost"; the machine goes into its
             // wait like after a failure.
             r.start();
             r.t->status(kClosed);
         },
         "Try0@0", "waiting", {}},
        {"a prevented rejection tries the same entry after the rejected-retry delay",
         [](Rig& r) {
             r.preventRejected = true;
             // The value differs from the plain delay of 2000, so "Try0@5000" shows which of the
             // two was used. The waits of 4999 and 1 add up to exactly 5000.
             r.c->setRetryRejectedConnectionDelay(5000);
             r.start();
             r.reject();
             r.wait(4999);
             r.wait(1);
         },
         "Try0@0 Rejected@0 Try0@5000", "trying", [](Rig& r) { EXPECT_EQ(r.c->tries(), 1u); }},
        {"a rejection whose failure is prevented starts again at the first entry of the narrowed range",
         [](Rig& r) {
             // Entry 0 fails, so entry 1 is tried at 2000 and rejected there. The rejection
             // narrows the range to entry 1, and the prevented failure restarts that range after
             // 2000 more: "Try1@4000", not "Try0".
             r.preventFailed = true;
             r.start();
             r.t->status(kFailed);
             r.wait(2000);
             r.reject();
             r.wait(2000);
         },
         "Try0@0 Try1@2000 Rejected@2000 Failed@2000 Try1@4000", "trying",
         [](Rig& r) { EXPECT_FALSE(r.c->hasFailed()); }},
        {"a rejection that nobody prevents gives up at once",
         [](Rig& r) {
             r.start();
             r.reject();
             // Far longer than both the retry delay and the time-out, so a timer left running
             // would show up as an extra event.
             r.wait(30000);
         },
         "Try0@0 Rejected@0 Failed@0", "given up",
         [](Rig& r) {
             EXPECT_EQ(r.t->closes, 2);  // doConnect's and the one that gives up
             EXPECT_EQ(r.t->connects.size(), 1u);
         }},
        {"objectEncoding error while AMF3 is requested: the same entry in AMF0, not counted",
         [](Rig& r) {
             r.start();
             // The message, not the code, sets this apart from an ordinary failure. The switch is
             // made when the retry delay ends, so "EncodingChanged" and the new try both carry
             // 2000.
             r.t->status(kFailed, "objectEncoding error");
             r.wait(2000);
         },
         "Try0@0 EncodingChanged@2000 Try0@2000", "trying",
         [](Rig& r) {
             EXPECT_EQ(r.c->tries(), 0u);
             // Checks the encoding handed to the transport as well as the connection's own
             // setting, since the retry must really ask for AMF0.
             EXPECT_EQ(r.t->connects.back().encoding, 0u);
             EXPECT_EQ(r.c->objectEncoding(), 0u);
         }},
        {"objectEncoding error while AMF0 is requested is an ordinary failure",
         [](Rig& r) {
             // With AMF0 already requested there is no lower encoding to fall back to, so the same
             // message costs a try and moves on to entry 1.
             r.c->setObjectEncoding(0);
             r.start();
             r.t->status(kFailed, "objectEncoding error");
             r.wait(2000);
         },
         "Try0@0 Try1@2000", "trying", [](Rig& r) { EXPECT_EQ(r.c->tries(), 1u); }},
        {"a time-out tries the next entry at once; the abandoned attempt's close is dropped",
         [](Rig& r) {
             r.start();
             r.wait(10000);
             // Attempts are numbered from 1, so this close belongs to the one that timed out.
             // Taken for the running attempt, it would count as a second failure.
             r.t->statusOf(1, kClosed);
             // Stops at 19999, one millisecond before the second attempt, begun at 10000, would
             // time out.
             r.wait(9999);
         },
         "Try0@0 Timeout@10000 Try1@10000", "trying", {}},
        {"a time-out on the last entry gives up",
         [](Rig& r) {
             // Two time-outs of 10000 use up both entries. The failure follows the last one at
             // once, unlike a failed status, after which the retry delay passes first.
             r.start();
             r.wait(20000);
             r.wait(30000);
         },
         "Try0@0 Timeout@10000 Try1@10000 Timeout@20000 Failed@20000", "given up",
         [](Rig& r) { EXPECT_EQ(r.c->tries(), 2u); }},
        {"a close after a connect is the loss",
         [](Rig& r) {
             // After a success the same close status means a loss. Nothing is retried by itself:
             // the long wait adds no event, and a new attempt needs reconnect() or doConnect().
             r.start();
             r.t->status(kSuccess);
             r.t->status(kClosed);
             r.wait(30000);
         },
         "Try0@0 Connected@0 Lost@0", "stopped", [](Rig& r) { EXPECT_FALSE(r.c->hasFailed()); }},
        {"reconnect after a loss: one attempt on the same entry in reconnection mode",
         [](Rig& r) {
             r.start();
             r.t->status(kFailed);
             r.wait(2000);
             r.t->status(kSuccess);
             r.t->status(kClosed);
             // Starts without a delay on entry 1, the one that had answered, hence "Try1@2000" at
             // the same time as the loss.
             r.c->reconnect();
         },
         "Try0@0 Try1@2000 Connected@2000 Lost@2000 Try1@2000", "trying",
         [](Rig& r) {
             EXPECT_TRUE(r.c->reconnecting());
             EXPECT_EQ(r.c->reconnectionTry(), 1u);
         }},
        {"the close that follows giving up schedules nothing",
         [](Rig& r) {
             r.start();
             r.t->status(kRejected);
             // Unlike reject(), this lets the machine finish giving up before the close arrives,
             // so the close meets a machine that has already stopped.
             r.wait();
             r.t->status(kClosed);
             r.wait(30000);
         },
         "Try0@0 Rejected@0 Failed@0", "given up", {}},
        {"doConnect after giving up at the end of the sequence tries the first entry",
         [](Rig& r) {
             r.start();
             r.t->status(kFailed);
             r.wait(2000);
             r.t->status(kFailed);
             r.wait(2000);
             // The range was used up at 4000, after the second failure at 2000 and its delay. A
             // new doConnect goes back to entry 0 and does not continue past the end.
             r.c->doConnect();
         },
         "Try0@0 Try1@2000 Failed@4000 Try0@4000", "trying", [](Rig& r) { EXPECT_EQ(r.c->currentTry(), 0u); }},
        {"unload: nothing more is started or reported",
         [](Rig& r) {
             r.start();
             r.c->unload();
             // Everything from here on comes after unload and must have no effect: the late
             // success is not reported, no second connect reaches the transport and the call is
             // not sent.
             r.t->status(kSuccess);
             r.c->doConnect();
             r.c->reconnect();
             r.c->call("x");
         },
         "Try0@0", "unloaded",
         [](Rig& r) {
             EXPECT_TRUE(r.c->destroyPending());
             EXPECT_TRUE(r.c->sequence().empty());
             EXPECT_EQ(r.t->connects.size(), 1u);
             EXPECT_TRUE(r.t->calls.empty());
         }},
        {"the destroy timer drops the last listeners",
         [](Rig& r) {
             // The listener is added before unload, and the check after the full delay finds it
             // gone. Without a connect the log stays empty.
             r.c->addEventListener("late", Listener::of(&r, &r, [](Event&) {}));
             r.c->unload();
             r.wait(RTMPConnection::kDestroyDelay);
         },
         "", "unloaded",
         [](Rig& r) {
             EXPECT_FALSE(r.c->destroyPending());
             EXPECT_FALSE(r.c->hasEventListener("late"));
         }},
        {"an empty sequence fails at once, with nothing to try",
         [](Rig& r) {
             // With no entry there is no "Try" event and no connect on the transport; the failure
             // is reported at time 0 without a delay.
             r.c->setSequence({});
             r.start();
         },
         "Failed@0", "given up", [](Rig& r) { EXPECT_TRUE(r.t->connects.empty()); }},
        // Mended: a status of another code left the machine without a running timer.
        {"an unknown status is ignored and the time-out still runs",
         [](Rig& r) {
             r.start();
             // A status that decides nothing must not stop the timer of the attempt. It still
             // expires at 10000, counted from the start and not from this status.
             r.t->status("NetConnection.Connect.NetworkChange");
             r.wait(10000);
         },
         "Try0@0 Timeout@10000 Try1@10000", "trying", {}},
        // Mended: a failure while connected ran out the range without ever telling the loss.
        {"a failure while connected is the loss",
         [](Rig& r) {
             r.start();
             r.t->status(kSuccess);
             // While connected, a failed status is treated like a close: one "Lost", no retry and
             // no "Failed".
             r.t->status(kFailed);
             r.wait(30000);
         },
         "Try0@0 Connected@0 Lost@0", "stopped", {}},
        {"a transport error while connected is the loss, and its close is not another",
         [](Rig& r) {
             r.start();
             r.t->status(kSuccess);
             // The loss is reported by the error itself. The machine then closes the transport, so
             // two closes are counted with the one from doConnect, and the close status of that
             // attempt must not report a second loss.
             r.t->error("ioError");
             r.t->statusOf(1, kClosed);
             r.wait(30000);
         },
         "Try0@0 Connected@0 Lost@0", "stopped", [](Rig& r) { EXPECT_EQ(r.t->closes, 2); }},
        {"a failing server-call handler leaves the connection up",
         [](Rig& r) {
             r.start();
             r.t->status(kSuccess);
             // This error type concerns a handler and not the transport, so unlike "ioError" it is
             // not taken as a loss.
             r.t->error("asyncError");
         },
         "Try0@0 Connected@0", "connected", {}},
        {"an error during an attempt is a failed attempt",
         [](Rig& r) {
             r.start();
             // Handled like a failed status: the machine waits 2000 and goes on to entry 1.
             r.t->error("securityError");
             r.wait(2000);
         },
         "Try0@0 Try1@2000", "trying", {}},
        // Mended: the machine's own follow-up closed what a listener had just started.
        {"doConnect inside a rejection that is not prevented is not undone",
         [](Rig& r) {
             // The listener starts a new attempt while the rejection is still being dispatched,
             // without preventing it. Back from the dispatch, the machine must notice this and
             // skip its own giving up, which would close the new attempt.
             r.onEvent = [&r](const std::string& type) {
                 if (type == RTMPConnectionEvent::CONNECTION_REJECTED) r.c->doConnect();
             };
             r.start();
             r.t->statusOf(1, kRejected);
             // Addressed to attempt 1, because attempt 2 is already running by now and would
             // otherwise receive the close.
             r.t->statusOf(1, kClosed);
             r.wait();
         },
         "Try0@0 Rejected@0 Try0@0", "trying",
         [](Rig& r) {
             EXPECT_FALSE(r.c->hasFailed());
             EXPECT_EQ(r.t->connects.size(), 2u);
         }},
        {"doConnect inside a failure that is not prevented is not undone",
         [](Rig& r) {
             // The same for the last step: both entries time out, "Failed" is sent at 20000 and
             // the listener connects again inside it. The new attempt must survive and the failed
             // mark must be cleared.
             r.onEvent = [&r](const std::string& type) {
                 if (type == RTMPConnectionEvent::CONNECTION_FAILED) r.c->doConnect();
             };
             r.start();
             r.wait(20000);
         },
         "Try0@0 Timeout@10000 Try1@10000 Timeout@20000 Failed@20000 Try0@20000", "trying",
         [](Rig& r) { EXPECT_FALSE(r.c->hasFailed()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets a new Rig, so its times start at 0 and no timer or flag carries over from
        // the row before.
        Rig r;
        row.run(r);
        // Runs what is already due without moving the clock, so rows that end on a status need no
        // wait of their own.
        r.wait();
        EXPECT_EQ(r.log(), row.log);
        EXPECT_EQ(r.state(), row.state);
        if (row.check) row.check(r);
    }
}

TEST(RTMPConnection, waitsFollowTheAnswers) {
    struct Row {
        const char* name;
        std::function<void(Rig&)> run;
        const char* log;
    };
    const Row rows[] = {
        {"both entries fail at once: the failure comes a retry delay after the second",
         [](Rig& r) {
             // With a delay of 3500 the second try falls at 3500. Its failure waits once more,
             // although no entry is left, so "Failed" comes at 3500 + 3500 = 7000.
             r.c->setRetryConnectionDelay(3500);
             r.start();
             r.t->status(kFailed);
             r.wait(3500);
             r.t->status(kFailed);
             r.wait(3500);
             EXPECT_EQ(r.c->tries(), 2u);
         },
         "Try0@0 Try1@3500 Failed@7000"},
        {"a rejection narrows the range; prevented rejections retry it without limit",
         [](Rig& r) {
             r.preventRejected = true;
             r.start();
             r.t->status(kFailed);
             r.wait(2000);
             // Each round rejects entry 1 and waits the delay, giving tries at 4000, 6000 and
             // 8000. One failure and three rejections make 4 tries, more than the sequence has
             // entries.
             for (int i = 0; i < 3; ++i) {
                 r.reject();
                 r.wait(2000);
             }
             EXPECT_EQ(r.c->tries(), 4u);
             // The lower and upper bound both sit on the rejected entry, so retries cannot leave
             // it.
             EXPECT_EQ(r.c->minTry(), 1u);
             EXPECT_EQ(r.c->maxTry(), 1u);
         },
         "Try0@0 Try1@2000 Rejected@2000 Try1@4000 Rejected@4000 Try1@6000 Rejected@6000 Try1@8000"},
        {"after a success the wait is the plain delay again",
         [](Rig& r) {
             r.preventRejected = true;
             // The longer delay applies only to the retry after a rejection: "Try0@5000" uses it.
             // After the success, the failed reconnection at 5000 waits the plain 2000 and tries
             // again at 7000, not at 10000.
             r.c->setRetryRejectedConnectionDelay(5000);
             r.start();
             r.reject();
             r.wait(5000);
             r.t->status(kSuccess);
             r.t->status(kClosed);
             r.c->reconnect();
             r.t->status(kFailed);
             r.wait(2000);
         },
         "Try0@0 Rejected@0 Try0@5000 Connected@5000 Lost@5000 Try0@5000 Try0@7000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rig r;
        row.run(r);
        EXPECT_EQ(r.log(), row.log);
    }
}

// With one reconnection allowed, however the attempt fails, "Connection.Failed" follows and the
// count stays at the limit.
TEST(RTMPConnection, oneReconnectionAttempt) {
    struct Row {
        const char* name;
        std::function<void(Rig&)> fail;
        const char* log;
    };
    const Row rows[] = {
        {"by status", [](Rig& r) { r.t->status(kFailed); }, "Try0@0 Failed@2000"},
        {"by error", [](Rig& r) { r.t->error("ioError"); }, "Try0@0 Failed@2000"},
        {"by time-out", [](Rig&) {}, "Try0@0 Timeout@10000 Failed@10000"},
        {"by a prevented rejection",
         [](Rig& r) {
             // Prevention would normally earn a retry of the entry, but the only reconnection
             // attempt is spent, so "Failed" comes when the delay of 2000 ends.
             r.preventRejected = true;
             r.reject();
         },
         "Try0@0 Rejected@0 Failed@2000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A single entry keeps the sequence out of the result: what ends the attempts is the
        // reconnection limit.
        Rig r({{"rtmp", 1935}});
        r.start();
        r.t->status(kSuccess);
        r.t->status(kClosed);
        // Drops the events of the first connection. No time has passed yet, so the times in the
        // rows still count from 0 for the reconnection.
        r.events.clear();
        r.c->setReconnectionTries(1);
        r.c->reconnect();
        row.fail(r);
        // Just long enough for the time-out row, which ends at 10000; the others are over at 2000.
        r.wait(10000);
        EXPECT_EQ(r.log(), row.log);
        EXPECT_EQ(r.c->reconnectionTry(), 1u);
        EXPECT_EQ(r.state(), "given up");
    }
}

TEST(RTMPConnection, filterSuccessfulSequence) {
    {
        SCOPED_TRACE("before any answer, or with one entry, nothing changes");
        Rig r;
        // No entry has answered yet, so there is nothing to narrow the list to and both entries
        // have to stay.
        r.c->filterSuccessfulSequence();
        EXPECT_EQ(r.c->sequenceText(), "rtmp:1935,rtmps:443");
        Rig one({{"rtmp", 80}});
        one.start();
        one.t->status(kSuccess);
        one.c->filterSuccessfulSequence();
        EXPECT_EQ(one.c->sequenceText(), "rtmp:80");
    }
    {
        SCOPED_TRACE("the entry that answered is all that is left");
        // The answering entry lies in the middle, so the filter has to drop entries on both sides
        // of it.
        Rig r({{"rtmp", 1935}, {"rtmpt", 80}, {"rtmps", 443}});
        r.start();
        r.t->status(kFailed);
        r.wait(2000);
        r.t->status(kSuccess);
        r.c->filterSuccessfulSequence();
        EXPECT_EQ(r.c->sequenceText(), "rtmpt:80");
        // The answering index was 1 before the filter. With one entry left, both indexes must move
        // to 0, or they would point past the end of the list.
        EXPECT_EQ(r.c->successfulTry(), 0);
        EXPECT_EQ(r.c->currentTry(), 0u);
        EXPECT_EQ(r.c->successfulConfig()->toString(), "rtmpt:80");
        // The address is built from the remaining entry together with the host, app and room given
        // to the first connect.
        EXPECT_EQ(r.c->connectionString(), "rtmpt://media.example:80/app/room");
    }
}

TEST(RTMPConnection, connectsWithItsParametersAndAddress) {
    Rig r;
    r.c->setConnectionParams({Value("guest"), Value(7)});
    // An empty room leaves the address ending in a slash after the app name.
    r.c->doConnect("media.example", "live", "");
    EXPECT_EQ(r.t->connects.at(0).uri, "rtmp://media.example:1935/live/");
    EXPECT_EQ(r.t->connects.at(0).params, (std::vector<Value>{Value("guest"), Value(7)}));
    // Empty arguments keep what was given before.
    r.c->doConnect("", "", "room");
    EXPECT_EQ(r.t->connects.at(1).uri, "rtmp://media.example:1935/live/room");
    EXPECT_EQ(r.c->uri(), "rtmp://media.example:1935/live/room");
}

TEST(RTMPConnection, serverCallsBecomeEventsOfTheirName) {
    Rig r;
    kel::test::LogCapture logs;
    std::vector<Value> seen;
    // The listener refers to this variable, so each row can choose what the one listener returns.
    Value answer = Value::null();
    r.c->addEventListener("userAdd", Listener::of(&r, &seen, [&](Event& e) {
                              auto& call = static_cast<NetCallEvent&>(e);
                              seen = call.params();
                              call.setReturnValue(answer);
                          }));
    struct Row {
        const char* name;
        std::vector<Value> args;
        Value answer;
        Value returned;
        std::size_t params;
    };
    const Row rows[] = {
        {"with arguments", {Value("userAdd"), Value(1), Value("two")}, Value::null(), Value::undefined(), 2},
        {"without arguments the list is empty", {Value("userAdd")}, Value::null(), Value::undefined(), 0},
        {"a result of 0 is returned", {Value("userAdd")}, Value(0), Value(0), 0},
        {"a result of false is returned", {Value("userAdd")}, Value(false), Value(false), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A placeholder of one element, a size that no row expects. The rows without arguments
        // want 0, so they pass only if the listener really ran and emptied the list.
        seen = {Value("unset")};
        answer = row.answer;
        // The first argument names the event and the rest become its parameters: three arguments
        // give "userAdd" and a list of 2. A null answer reaches the server as undefined, while 0
        // and false go through, so the test is for null and not for falsehood.
        EXPECT_EQ(r.t->serverCalls("onCall", row.args), row.returned);
        EXPECT_EQ(seen.size(), row.params);
    }
    // Nobody listens: nothing is dispatched or returned, and one line per name however often.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.t->serverCalls("onCall", {Value("x"), Value(1)}).isUndefined());
    std::size_t lines = 0;
    // Adds 1 for each captured line that contains the name; three ignored calls must leave a
    // single line.
    for (const auto& l : logs.of("RTMPConnection")) lines += l.text().find("x") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    // Only "onCall" and the bandwidth checks reach the connection.
    EXPECT_TRUE(r.t->client->hasMethod("onBWDone"));
    EXPECT_TRUE(r.t->client->hasMethod("onBWCheck"));
    EXPECT_TRUE(r.t->serverCalls("onBWCheck", {}).isUndefined());
    // The server can only reach names offered on this client object. Even "userAdd", which has a
    // listener, is not a method of its own and is reachable only through "onCall".
    EXPECT_FALSE(r.t->client->hasMethod("close"));
    EXPECT_FALSE(r.t->client->hasMethod("userAdd"));
    // After unload nothing is turned into an event.
    r.c->unload();
    // Emptied first, so any content afterwards could only come from a call that was still
    // dispatched.
    seen.clear();
    EXPECT_TRUE(r.t->serverCalls("onCall", {Value("userAdd"), Value(1)}).isUndefined());
    EXPECT_TRUE(seen.empty());
}
