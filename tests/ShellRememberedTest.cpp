// The remembered sign-in through the desktop's Secret Service, against kel-sim: what each sign-in
// outcome leaves in the store, the next start signing in by itself, and a single sign-on that
// leaves nothing to submit.
#include <gtest/gtest.h>

#include <map>

#include "AppInvokeAction.h"
#include "base/utils/URLHelper.h"
#include "core/Kel.h"
#include "core/events/KelCoreEvent.h"
#include "support/NavSteps.h"
#include "ui/views/ViewLogin.h"
#include "ui/views/ViewAccess.h"
#include "ui/views/activities/ViewActivities.h"

using core::events::KelCoreEvent;
using kel::test::NavSteps;
using kel::test::ShellHarness;

namespace {

class Remembered : public ::testing::Test {
protected:
    static ShellHarness::Setup setup() {
        ShellHarness::Setup s;
        s.sim = true;
        s.secretStore = true;
        s.options.syncFactory = NavSteps::fakeSyncs();
        return s;
    }
    // Started, through the first display, on the encrypted store; false without a Secret Service.
    bool started() {
        shell.start();
        if (!kel::test::runUntil([&] { return shell.app->dataStore().ready(); })) return false;
        if (!shell.app->dataStore().isSecured()) return false;
        return steps.throughFirstDisplay();
    }
    std::string text(const char* key) const {
        const platform::Value v = shell.app->dataStore().read(key);
        return v.isString() ? std::string(v.asString()) : "<none>";
    }
    std::string userKey() const { return base::utils::URLHelper::extractDomain(shell.sim->url()) + "_userName"; }
    // Runs one operation of the shell until the back end says how it went.
    bool outcome(const std::function<void()>& operation) {
        bool done = false;
        auto ok = shell.app->kel().subscribe(KelCoreEvent::CONNECTION_SUCCESS, [&] { done = true; });
        auto failed = shell.app->kel().subscribe(KelCoreEvent::CONNECTION_FAILED, [&] { done = true; });
        operation();
        return kel::test::runUntil([&] { return done; });
    }

    ShellHarness shell{setup()};
    NavSteps steps{shell};
};

}  // namespace

TEST_F(Remembered, theStoreKeysAfterEachOutcome) {
    if (!started()) GTEST_SKIP() << "no Secret Service here";
    const std::string server = shell.sim->url() + "/";
    auto* app = shell.app;
    struct Case {
        const char* outcome;
        std::function<void()> run;
        std::map<std::string, std::string> keys;  // "<none>": absent; "*": present
    } cases[] = {
        {"account", [&] { app->login(server, "alice", "Wonder-Land1"); },
         {{"serverURL", server}, {userKey(), "alice"}, {"serverType", "Kel"}, {"password", "*"},
          {"userFirstName", "<none>"}}},
        {"failed sign-in", [&] { app->login(server, "alice", "wrong"); },
         {{"serverURL", server}, {userKey(), "alice"}, {"password", "<none>"}}},
        {"account again", [&] { app->login(server, "alice", "Wonder-Land1"); }, {{"password", "*"}}},
        {"sign-out", [&] { app->accessHome(); }, {{"password", "<none>"}, {userKey(), "alice"}}},
        {"guest",
         [&] {
             AppInvoke& r = app->invokeSettings();
             r.serverURL = server;
             r.action = AppInvokeAction::GUEST_ACTIVITY;
             r.activityID = "1001";
             r.userID = "9001";
             r.firstName = "Gaston";
             r.lastName = "Invité";
             app->connectToActivity(true);
         },
         {{"userFirstName", "Gaston"}, {"userLastName", "Invité"}, {"password", "<none>"}, {"serverURL", server}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        if (std::string(c.outcome) == "sign-out")
            c.run();
        else
            ASSERT_TRUE(outcome(c.run));
        for (const auto& [key, value] : c.keys) {
            if (value == "*")
                EXPECT_NE(text(key.c_str()), "<none>") << key;
            else
                EXPECT_EQ(text(key.c_str()), value) << key;
        }
        EXPECT_TRUE(app->invokeSettings().userPassword.empty()) << "the request keeps no password";
    }
    EXPECT_FALSE(shell.logs.has("Wonder-Land1"));
}

TEST_F(Remembered, theNextStartSignsInWithoutATap) {
    if (!started()) GTEST_SKIP() << "no Secret Service here";
    ASSERT_TRUE(outcome([&] { shell.app->login(shell.sim->url() + "/", "alice", "Wonder-Land1"); }));
    shell.stop();
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    ASSERT_TRUE(steps.until<ui::views::activities::ViewActivities>());
    EXPECT_TRUE(core::Kel::connected());
    EXPECT_EQ(shell.app->invokeSettings().userName, "alice");
}

TEST_F(Remembered, afterASingleSignOnTheNextStartOpensTheFormWithoutSubmittingIt) {
    if (!started()) GTEST_SKIP() << "no Secret Service here";
    ShellHarness::invoke({"kel:" + shell.sim->url() + "/ssoUserActivity?activityID=1001&tokenSSO=sso-alice-link"});
    ASSERT_TRUE(steps.until<ui::views::ViewAccess>());
    shell.stop();
    shell.start();
    ASSERT_TRUE(steps.throughFirstDisplay());
    auto* form = steps.untilContent<ui::views::ViewLogin>();
    ASSERT_TRUE(form);
    kel::test::advance(5000);
    EXPECT_TRUE(steps.content<ui::views::ViewLogin>()) << "still the form";
    EXPECT_FALSE(core::Kel::connected() || core::Kel::connecting());
}
