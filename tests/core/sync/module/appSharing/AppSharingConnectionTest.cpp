/*
 * Drives an application-sharing connection over a fake transport and a controlled clock. The
 * connection walks through a sequence of protocol and port entries, either the RTMP one or the RFB
 * one, and puts the entry it is trying into the connect parameters. A test starts a series,
 * reports a status through the transport, advances the clock so that a pending retry can run, and
 * then compares the attempts and the events. The tests cover failure, rejection, timeout, a change
 * of encoding, stopping, and the entry remembered after a success.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/events/Events.h"
#include "base/net/FakeTransport.h"
#include "base/net/RTMPConnectionEvent.h"
#include "core/sync/config/KSSConfig.h"
#include "core/sync/module/appSharing/AppSharingConnection.h"
#include "platform/runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::net::RTMPConnection;
using base::net::RTMPConnectionEvent;
using base::net::RTMPPort;
using core::sync::config::KSSConfig;
using core::sync::module::appSharing::AppSharingConnection;
using kel::test::net::FakeTransport;
using platform::Value;
using platform::events::Event;

namespace {

// The sequences of a service with the protocols rtmp then rtmpt, the rtmp ports 1935 and 443,
// the rtmpt port 80, and the RFB ports 5900 and 5901.
KSSConfig service() {
    // Without the secure flag this gives three RTMP entries, in order rtmp:1935, rtmp:443 and
    // rtmpt:80. With it, the RTMP sequence becomes rtmps:443 and rtmps:1935. The RFB sequence is
    // built separately and takes no such flag.
    KSSConfig c;
    c.setUrl("kss.example");
    c.setIp("10.0.0.5");
    c.setApplication("kss");
    c.setProtocols({"rtmp", "rtmpt"});
    c.setRtmpPorts({"1935", "443"});
    c.setRtmptPorts({"80"});
    c.setRfbPort({"5900", "5901"});
    return c;
}

// The ten connect parameters as the model sets them, places 5 and 6 still 0.
std::vector<Value> params() {
    // Places count from one, so places 5 and 6 are at(4) and at(5) in the checks below.
    return {"10", "Mia", "Moi", "participant", 0, 0, "Viewer", "share.log", Value::object(), 0};
}

// A connection over a fake transport, with every attempt as "uri protocol:port" (places 5 and
// 6 as sent) and the state events by name.
struct Rig {
    // This pointer does not own the transport, which belongs to the connection, so it is usable
    // only as long as c is. The listeners capture this, so a Rig has to stay where it was built.
    FakeTransport* t;
    std::unique_ptr<AppSharingConnection> c;
    std::vector<std::string> events;
    platform::events::Lifetime lifetime;

    explicit Rig(const KSSConfig& config = service(), bool secure = false) {
        auto fake = std::make_unique<FakeTransport>();
        // The raw pointer has to be taken before the move below, which leaves fake empty.
        t = fake.get();
        c = std::make_unique<AppSharingConnection>(config.getConnectionSequence(secure),
                                                   config.getRFBConnectionSequence(), std::move(fake));
        c->setConnectionParams(params());
        // Cutting the first eleven characters of the type leaves the short names that the tests
        // compare, such as "Failed" or "Rejected".
        for (const char* type : {RTMPConnectionEvent::CONNECTION_TIMEOUT, RTMPConnectionEvent::CONNECTION_CONNECTED,
                                 RTMPConnectionEvent::CONNECTION_REJECTED, RTMPConnectionEvent::CONNECTION_FAILED,
                                 RTMPConnectionEvent::CONNECTION_LOST, RTMPConnectionEvent::ENCODING_CHANGED})
            lifetime += c->subscribe(type, [this](Event& e) { events.push_back(e.type().substr(11)); });
    }
    void start(bool rfb = false) {
        // The sequence is chosen before doConnect, because that call makes the first attempt
        // immediately. The RFB variant also goes to the IP address instead of the host name.
        c->useRFBSequence(rfb);
        c->doConnect(rfb ? "10.0.0.5" : "kss.example", "kss", "base/42");
    }
    // The attempts since the last look, then forgotten.
    std::vector<std::string> attempts() {
        std::vector<std::string> out;
        for (const auto& a : t->connects)
            out.push_back(a.uri + " " + a.params.at(4).toString() + ":" + a.params.at(5).toString());
        // Clearing the transport's record means that a second call returns just the attempts made
        // since the first.
        t->connects.clear();
        return out;
    }
    // Every attempt fails at once until the machine gives up.
    void failAll() {
        // A round fails the current attempt and waits out the retry delay, which starts the next
        // entry. Three entries need three rounds; the bound of 10 ends the loop even if the
        // connection never gives up.
        for (int i = 0; i < 10 && !c->hasFailed(); ++i) {
            t->status(RTMPConnection::STATUS_FAILED);
            kel::test::advance(RTMPConnection::kRetryConnectionDelay);
        }
    }
    void reject() {
        // The close follows the rejection before the clock is advanced, so the connection has to
        // cope with both reports for one attempt.
        t->status(RTMPConnection::STATUS_REJECTED, "Connection rejected.", Value::object());
        t->status(RTMPConnection::STATUS_CLOSED);
        kel::test::advance(0);
    }
};

}  // namespace

TEST(AppSharingConnection, everyAttemptCarriesItsEntryInPlacesFiveAndSix) {
    Rig r;
    EXPECT_EQ(r.c->sequenceRTMPLength(), 3u);
    r.start();
    // The first attempt already carries its entry.
    EXPECT_EQ(r.attempts(), std::vector<std::string>{"rtmp://kss.example:1935/kss/base/42 rtmp:1935"});
    r.failAll();
    // The first attempt was taken by the earlier call, so two of the three entries remain. Three
    // failed attempts give a single Failed event, because it stands for the whole series.
    EXPECT_EQ(r.attempts(), (std::vector<std::string>{"rtmp://kss.example:443/kss/base/42 rtmp:443",
                                                      "rtmpt://kss.example:80/kss/base/42 rtmpt:80"}));
    EXPECT_EQ(r.events, (std::vector<std::string>{"Failed"}));
    // After the series the list holds the entry of its last attempt.
    EXPECT_EQ(r.c->connectionParams().at(4), Value("rtmpt"));
    EXPECT_EQ(r.c->connectionParams().at(5), Value(80));
    // Place 7 is untouched, which shows that an attempt replaces its own two places and not their
    // neighbours.
    EXPECT_EQ(r.c->connectionParams().at(6), Value("Viewer"));
}

TEST(AppSharingConnection, theRFBSequenceGoesOverPlainRtmp) {
    Rig r(service(), true);
    // The secure flag changes the RTMP sequence to rtmps, while the RFB attempts below stay on
    // rtmp with their own ports.
    EXPECT_EQ(r.c->sequenceRTMP(), (std::vector<RTMPPort>{{"rtmps", 443}, {"rtmps", 1935}}));
    r.start(true);
    r.failAll();
    EXPECT_EQ(r.attempts(), (std::vector<std::string>{"rtmp://10.0.0.5:5900/kss/base/42 rtmp:5900",
                                                      "rtmp://10.0.0.5:5901/kss/base/42 rtmp:5901"}));
}

TEST(AppSharingConnection, eachSequenceRemembersItsOwnEntry) {
    KSSConfig config = service();
    // A third RFB port gives both sequences a third place. If the remembered place were shared
    // between them, the RFB series would wrongly begin at 5902.
    config.setRfbPort({"5900", "5901", "5902"});
    Rig r(config);
    r.start();
    r.failAll();
    (void)r.attempts();
    // A later share connects through the third RTMP entry.
    r.start();
    // Two failures move from entry 0 to entry 2, and the success there is remembered.
    // successfulTry() counts from zero, so the third entry is 2.
    r.t->status(RTMPConnection::STATUS_FAILED);
    kel::test::advance(RTMPConnection::kRetryConnectionDelay);
    r.t->status(RTMPConnection::STATUS_FAILED);
    kel::test::advance(RTMPConnection::kRetryConnectionDelay);
    r.t->status(RTMPConnection::STATUS_SUCCESS);
    EXPECT_EQ(r.c->successfulTry(), 2);
    (void)r.attempts();
    r.c->stopAttempts();

    // An applet share tries the whole RFB sequence from its first entry, not the third place.
    r.start(true);
    r.failAll();
    EXPECT_EQ(r.attempts(), (std::vector<std::string>{"rtmp://10.0.0.5:5900/kss/base/42 rtmp:5900",
                                                      "rtmp://10.0.0.5:5901/kss/base/42 rtmp:5901",
                                                      "rtmp://10.0.0.5:5902/kss/base/42 rtmp:5902"}));

    // Back on the RTMP sequence: one attempt, through the third entry, given up when it fails.
    r.events.clear();
    // The remembered entry has survived both stopAttempts() and a failed RFB series. A sequence
    // with a known good entry tries just that one, so a single failure already ends the series.
    r.start();
    r.failAll();
    EXPECT_EQ(r.attempts(), std::vector<std::string>{"rtmpt://kss.example:80/kss/base/42 rtmpt:80"});
    EXPECT_EQ(r.events, (std::vector<std::string>{"Failed"}));
}

TEST(AppSharingConnection, aRejectionEndsTheSeriesAtOnce) {
    Rig r;
    r.start();
    r.reject();
    // A long wait shows that no retry is pending: two entries were left, yet the attempt count
    // stays at one.
    kel::test::advance(60000);
    EXPECT_EQ(r.events, (std::vector<std::string>{"Rejected", "Failed"}));
    EXPECT_EQ(r.attempts(), std::vector<std::string>{"rtmp://kss.example:1935/kss/base/42 rtmp:1935"});
    EXPECT_TRUE(r.c->hasFailed());
}

TEST(AppSharingConnection, aSilentEntryTimesOutAndTheNextIsTriedAtOnce) {
    Rig r;
    const auto t0 = platform::runtime::Runtime::get().now();
    r.start();
    // Advancing by exactly the timeout is enough to see the second attempt. After a timeout there
    // is no extra retry delay, unlike after a failed status.
    kel::test::advance(RTMPConnection::kConnectionTimeoutDelay);
    EXPECT_EQ(platform::runtime::Runtime::get().now() - t0, RTMPConnection::kConnectionTimeoutDelay);
    EXPECT_EQ(r.events, (std::vector<std::string>{"Timeout"}));
    EXPECT_EQ(r.attempts(), (std::vector<std::string>{"rtmp://kss.example:1935/kss/base/42 rtmp:1935",
                                                      "rtmp://kss.example:443/kss/base/42 rtmp:443"}));
    r.t->status(RTMPConnection::STATUS_SUCCESS);
    EXPECT_EQ(r.events.back(), "Connected");
}

TEST(AppSharingConnection, aServerWithoutAmf3IsAskedAgainInAmf0OnTheSameEntry) {
    Rig r;
    r.start();
    // The text of the failure makes the difference: the entry is asked again with encoding 0,
    // which is AMF0, instead of moving on to port 443. The try counter therefore stays at 0 and no
    // Failed event fires.
    r.t->status(RTMPConnection::STATUS_FAILED, "objectEncoding error");
    kel::test::advance(RTMPConnection::kRetryConnectionDelay);
    EXPECT_EQ(r.events, (std::vector<std::string>{"EncodingChanged"}));
    EXPECT_EQ(r.attempts(), (std::vector<std::string>{"rtmp://kss.example:1935/kss/base/42 rtmp:1935",
                                                      "rtmp://kss.example:1935/kss/base/42 rtmp:1935"}));
    EXPECT_EQ(r.t->requested, 0u);
    EXPECT_EQ(r.c->tries(), 0u);
}

TEST(AppSharingConnection, stoppedAttemptsLeaveNothingOpenOrPending) {
    Rig r;
    r.start();
    // The failure leaves a retry waiting, so stopping has something to cancel. Were it still
    // pending, the long wait would show a second attempt.
    r.t->status(RTMPConnection::STATUS_FAILED);
    r.c->stopAttempts();
    kel::test::advance(60000);
    // What the stopped attempt still reports changes nothing.
    r.t->statusOf(1, RTMPConnection::STATUS_SUCCESS);
    EXPECT_EQ(r.attempts().size(), 1u);
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(r.c->timingOut());
    EXPECT_FALSE(r.c->waitingToRetry());
}

TEST(AppSharingConnection, takesTheServersStatisticsAndLogsItsAttempts) {
    kel::test::LogCapture logs;
    Rig r;
    // The server's call is accepted before any connection is made, returns undefined and, as the
    // last check shows, leaves no log line.
    EXPECT_TRUE(r.t->serverCalls("receiveMyStats", {1024, 2048, 35}).isUndefined());
    r.start();
    r.t->status(RTMPConnection::STATUS_SUCCESS);
    // The connection is already established, so the error is logged as a fault and then as a lost
    // connection. In the attempt's line, "(0/3)" is the zero-based try and the length of the
    // sequence.
    r.t->error("ioError");
    EXPECT_TRUE(logs.has("KSSNetConnection|Tentative de connexion: rtmp://kss.example:1935/kss/base/42 (0/3)"));
    EXPECT_TRUE(logs.has("KSSNetConnection|Connecté."));
    EXPECT_TRUE(logs.has("KSSNetConnection|IOError -fault"));
    EXPECT_TRUE(logs.has("KSSNetConnection|Connexion perdue."));
    EXPECT_FALSE(logs.has("receiveMyStats"));
}
