/*
 * Follows a remote call from RTMPConnection to its answer, with a FakeTransport in place of the
 * server. callWithCallback turns the answer into an event named "cb_" plus the method, while call
 * takes a responder or a NetCallHandler, or nothing. Tests answer through the responder the
 * transport recorded and move the clock by hand, so round-trip times are exact.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/net/FakeTransport.h"
#include "base/net/NetCallHandler.h"
#include "base/net/NetCallbackEvent.h"
#include "base/net/RTMPConnection.h"
#include "platform/runtime/Runtime.h"
#include "support/Loop.h"

using base::net::NetCallbackEvent;
using base::net::NetCallHandler;
using base::net::NetCallInfo;
using base::net::RTMPConnection;
using kel::test::net::FakeTransport;
using platform::Value;
using platform::events::Event;
using platform::events::Listener;

namespace {

struct Rig {
    // Points into the transport owned by c, so it must not be used once c is reset.
    FakeTransport* t;
    std::unique_ptr<RTMPConnection> c;
    std::vector<NetCallbackEvent> answers;
    Rig() {
        auto fake = std::make_unique<FakeTransport>();
        t = fake.get();
        c = std::make_unique<RTMPConnection>(std::move(fake));
    }
    void listen(const std::string& type) {
        c->addEventListener(type, Listener::of(this, this, [this](Event& e) {
                                // Stores a copy, so the answer can be examined after the dispatch
                                // is over. The cast holds because the tests listen just to "cb_"
                                // types.
                                answers.push_back(static_cast<NetCallbackEvent&>(e));
                            }));
    }
};

}  // namespace

TEST(NetCallHandler, callWithCallbackAnswersAsAnEventWithTheCallAndItsTime) {
    Rig r;
    r.listen("cb_x");
    r.c->callWithCallback("x", {Value(1), Value(2)});
    ASSERT_EQ(r.t->calls.size(), 1u);
    EXPECT_EQ(r.t->calls[0].name, "x");
    EXPECT_EQ(r.t->calls[0].args, (std::vector<Value>{Value(1), Value(2)}));
    kel::test::advance(120);
    r.t->calls[0].responder->result(Value("done"));
    ASSERT_EQ(r.answers.size(), 1u);
    const auto& a = r.answers[0];
    EXPECT_EQ(a.type(), "cb_x");
    EXPECT_TRUE(a.success());
    EXPECT_EQ(a.data(), Value("done"));
    EXPECT_EQ(a.callInfo().method(), "x");
    EXPECT_EQ(a.callInfo().params(), (std::vector<Value>{Value(1), Value(2)}));
    EXPECT_EQ(a.callInfo().rtt(), 120u);
    EXPECT_TRUE(a.callInfo().success());

    // A failure arrives with the status info as data; a call nobody listens to stays silent.
    r.c->callWithCallback("x");
    r.c->callWithCallback("y");
    r.t->calls[1].responder->status(Value::object({{"code", Value("NetConnection.Call.Failed")}}));
    // No one listens to cb_y, so this answer adds nothing and the count below stays at 2: the
    // first success and the failure of x.
    r.t->calls[2].responder->result(Value(1));
    ASSERT_EQ(r.answers.size(), 2u);
    EXPECT_FALSE(r.answers[1].success());
    EXPECT_EQ(r.answers[1].data().getString("code"), "NetConnection.Call.Failed");
}

TEST(NetCallHandler, plainCallsAndHandlersGoThroughTheRuntime) {
    Rig r;
    r.c->call("ping");
    auto responder = std::make_shared<platform::rtmp::Responder>();
    r.c->call("echo", responder, {Value("a")});
    NetCallInfo extra;
    // A field set by the caller travels with the call and is there in the callback, next to the
    // method name filled in by the connection.
    extra.setField("tag", Value("mine"));
    std::vector<std::string> got;
    auto handler = NetCallHandler::create(
        [&](bool ok, const Value& data, const NetCallInfo& info) {
            got.push_back((ok ? "ok " : "failed ") + data.toString() + " " + info.method() + " " +
                          info.field("tag").toString());
        },
        extra);
    r.c->call("sum", handler, {Value(3)});
    ASSERT_EQ(r.t->calls.size(), 3u);
    EXPECT_EQ(r.t->calls[0].responder, nullptr);
    // A responder passed by the caller reaches the transport as the same object, without a
    // wrapper.
    EXPECT_EQ(r.t->calls[1].responder, responder);
    EXPECT_EQ(r.t->calls[2].name, "sum");
    EXPECT_EQ(handler->info().params(), std::vector<Value>{Value(3)});
    r.t->calls[2].responder->result(Value(9));
    EXPECT_EQ(got, std::vector<std::string>{"ok 9 sum mine"});
}

// The round trip is measured on the 32-bit millisecond clock: across its wrap it stays the
// small difference.
TEST(NetCallHandler, roundTripAcrossTheClockWrap) {
    Rig r;
    r.listen("cb_x");
    auto& rt = platform::runtime::Runtime::get();
    const std::int64_t wrap = std::int64_t(1) << 32;
    // Puts the 32-bit clock 30 ms before its wrap. The call starts at 2^32 - 30 and the answer
    // comes 80 ms later, when the clock reads 50; the unsigned difference 50 - (2^32 - 30) is
    // again 80.
    kel::test::advance(wrap - 30 - rt.now() % wrap);
    r.c->callWithCallback("x");
    kel::test::advance(80);
    ASSERT_LT(NetCallHandler::clock(), 100u);
    r.t->calls[0].responder->result(Value::null());
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(r.answers[0].callInfo().rtt(), 80u);
}

// After unload no call goes out and late answers are dropped; a connection that died before
// the answer is not reached.
TEST(NetCallHandler, answersAfterTheEndAreDropped) {
    Rig r;
    r.listen("cb_x");
    r.c->callWithCallback("x");
    // The shared copy keeps the responder usable after unload, as an answer already on its way
    // would be.
    auto pending = r.t->calls[0].responder;
    r.c->unload();
    r.c->callWithCallback("x");
    EXPECT_EQ(r.t->calls.size(), 1u);
    pending->result(Value(1));
    EXPECT_TRUE(r.answers.empty());

    Rig gone;
    gone.listen("cb_x");
    gone.c->callWithCallback("x");
    auto orphan = gone.t->calls[0].responder;
    // Destroys the connection and its transport, while orphan keeps the responder alive. Its
    // answer must notice that the connection is gone and not call into it.
    gone.c.reset();
    orphan->result(Value(1));
    EXPECT_TRUE(gone.answers.empty());
}
