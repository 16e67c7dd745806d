#include <gtest/gtest.h>

#include <memory>

#include "base/local/LocalDataStore.h"
#include "support/LogCapture.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using base::local::LocalDataStore;
using platform::Value;

// This program runs with a D-Bus address that leads nowhere: the self-test fails and the store
// falls back on its file, without the password.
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
        EXPECT_TRUE(log.has("n'a pas passé le test d'accès sécurisé. La fonction sécurisée a été désactivée: "));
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
