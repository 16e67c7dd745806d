#include <gtest/gtest.h>

#include <memory>

#include "base/local/LocalDataStore.h"
#include "support/LogCapture.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using base::local::LocalDataStore;
using platform::Value;

// This program runs with a D-Bus address that leads nowhere: there is no Secret Service, and the
// store falls back on its file, without the password, with no warning.
TEST(LocalDataStoreFallback, aMissingSecretServiceFallsBackOnTheFileWithoutThePassword) {
    kel::test::TempDir dir;
    kel::test::LogCapture log;
    kel::test::RealClock real;
    LocalDataStore::Options o;
    o.folder = dir.path();
    {
        LocalDataStore store("localData", o);
        EXPECT_FALSE(store.ready());
        // Written before the store knows where its values live.
        store.write("lastAccess", Value("2016-02-29 10:00"));
        store.write("password", Value("c2NyYW1ibGVk"));
        EXPECT_EQ(store.read("lastAccess"), Value("2016-02-29 10:00"));
        ASSERT_TRUE(kel::test::runUntil([&] { return store.ready(); }, 20000));
        EXPECT_FALSE(store.isSecured());
        const auto lines = log.of("LocalData-localData");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, 0);  // information
        EXPECT_EQ(lines[0].text().rfind("Pas de stockage chiffré sur ce bureau (", 0), 0u) << lines[0].text();
        EXPECT_EQ(store.read("lastAccess"), Value("2016-02-29 10:00"));
        EXPECT_EQ(store.read("password"), Value("c2NyYW1ibGVk"));
        ASSERT_NE(store.so(), nullptr);
        EXPECT_EQ(store.so()->names(), std::vector<std::string>{"lastAccess"});
        store.write("networkWarned", Value(true));
    }
    LocalDataStore again("localData", o);
    ASSERT_TRUE(kel::test::runUntil([&] { return again.ready(); }, 20000));
    EXPECT_EQ(again.read("networkWarned"), Value(true));
    EXPECT_EQ(again.read("lastAccess"), Value("2016-02-29 10:00"));
    EXPECT_EQ(again.read("password", Value("absent")), Value("absent"));
}

// Only top-level names were checked: {login, password} written as one value put the password
// in the file in the clear. Members of secret names, at any depth, stay in memory for the run.
TEST(LocalDataStoreFallback, secretMembersAtAnyDepthNeverReachTheFile) {
    kel::test::TempDir dir;
    kel::test::RealClock real;
    LocalDataStore::Options o;
    o.folder = dir.path();
    const Value account = Value::object({{"userName", Value("alice")}, {"password", Value("Wonder-Land1")}});
    const Value deep = Value::array(
        {Value::object({{"name", Value("a")}, {"tokens", Value::object({{"session", Value("s")}})}}),
         Value::object({{"inner", Value::object({{"authToken", Value("t")}, {"kept", Value(1)}})}})});
    const Value accountStripped = Value::object({{"userName", Value("alice")}});
    const Value deepStripped = Value::array({Value::object({{"name", Value("a")}}),
                                             Value::object({{"inner", Value::object({{"kept", Value(1)}})}})});
    {
        LocalDataStore store("localData", o);
        ASSERT_TRUE(kel::test::runUntil([&] { return store.ready(); }, 20000));
        ASSERT_FALSE(store.isSecured());
        store.write("account", account);
        store.write("deep", deep);
        EXPECT_EQ(store.read("account"), account);  // whole for this run
        EXPECT_EQ(store.read("deep"), deep);
        ASSERT_NE(store.so(), nullptr);
        EXPECT_EQ(store.so()->get("account"), accountStripped);
        EXPECT_EQ(store.so()->get("deep"), deepStripped);
        // A file an earlier version wrote with a nested secret is cleaned as it opens.
        ASSERT_TRUE(store.so()->set("old", account));
    }
    LocalDataStore again("localData", o);
    ASSERT_TRUE(kel::test::runUntil([&] { return again.ready(); }, 20000));
    EXPECT_EQ(again.read("account"), accountStripped);
    EXPECT_EQ(again.read("deep"), deepStripped);
    EXPECT_EQ(again.so()->get("old"), accountStripped);
}
