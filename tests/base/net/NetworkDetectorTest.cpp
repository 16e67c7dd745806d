#include <gtest/gtest.h>

#include "base/net/NetworkHelper.h"
#include "support/KelSimSuite.h"
#include "support/Loop.h"

using base::net::NetworkHelper;
using kelsim::Fault;

namespace {

class NetworkProbe : public kel::test::KelSimSuite {
protected:
    static void SetUpTestSuite() { startSim(); }
    void TearDown() override {
        NetworkHelper::deactivateDetection();
        KelSimSuite::TearDown();
    }
    static std::string netTest() { return sim->url() + "/application/uapi.asmx/NetTest"; }
    // Waits until the server has seen `probes` probes.
    static void settle(std::size_t probes) {
        ASSERT_TRUE(kel::test::runUntil([&] { return count("NetTest") == probes; }, 1000));
    }
};

TEST_F(NetworkProbe, beforeAnyActivationNothingIsConnected) {
    if (NetworkHelper::detector()) GTEST_SKIP() << "a detector exists already";
    EXPECT_FALSE(NetworkHelper::connectionAvailable());
    EXPECT_FALSE(NetworkHelper::wifiConnectionIsActive());
    EXPECT_FALSE(NetworkHelper::mobileConnectionIsActive());
    EXPECT_FALSE(NetworkHelper::detectionIsActive());
}

TEST_F(NetworkProbe, postsAtOnceAndThenEveryPeriod) {
    NetworkHelper::activateDetection(netTest(), 60);
    settle(1);
    EXPECT_EQ(sim->journalOf("NetTest")[0].method, "POST");
    EXPECT_TRUE(kel::test::runUntil([] { return NetworkHelper::connectionAvailable(); }, 1000));
    EXPECT_EQ(NetworkHelper::detector()->interval(), 60);
    kel::test::advance(60000);
    settle(2);
    kel::test::advance(60000);
    settle(3);

    // A new address waits for the next tick.
    NetworkHelper::activateDetection(sim->url() + "/other/NetTest", 60);
    kel::test::advance(100);
    EXPECT_EQ(count("/other/NetTest"), 0u);
    kel::test::advance(60000);
    ASSERT_TRUE(kel::test::runUntil([&] { return count("/other/NetTest") == 1; }, 1000));

    NetworkHelper::deactivateDetection();
    EXPECT_FALSE(NetworkHelper::detectionIsActive());
    sim->clearJournal();
    kel::test::advance(180000);
    EXPECT_EQ(count("NetTest"), 0u);
}

TEST_F(NetworkProbe, anyAnswerMeansConnectedAndNoAnswerNot) {
    NetworkHelper::activateDetection("http://127.0.0.1:" + std::to_string(kel::test::closedPort()) + "/NetTest", 60);
    ASSERT_TRUE(kel::test::runUntil([] { return !NetworkHelper::connectionAvailable(); }, 5000));
    EXPECT_TRUE(NetworkHelper::detectionIsActive());
    NetworkHelper::deactivateDetection();

    sim->addFault(Fault::httpStatus("NetTest", 500));
    NetworkHelper::activateDetection(netTest(), 60);
    EXPECT_TRUE(kel::test::runUntil([] { return NetworkHelper::connectionAvailable(); }, 1000));
    EXPECT_EQ(sim->journalOf("NetTest").at(0).status, 500);
}

}  // namespace
