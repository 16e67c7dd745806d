#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/storage/SecretStore.h"
#include "support/Loop.h"

using platform::storage::SecretStore;

namespace {

bool haveService() { return std::getenv("KEL_SECRET_SERVICE") != nullptr; }

// Runs the loop until the call answers; the service is a real process, so the clock is real.
SecretStore::Result wait(std::optional<SecretStore::Result>& slot) {
    kel::test::RealClock real;
    EXPECT_TRUE(kel::test::runUntil([&] { return slot.has_value(); }, 20000));
    return slot.value_or(SecretStore::Result{});
}

}  // namespace

TEST(SecretStore, storesReadsAndErasesInTheRealService) {
    if (!haveService()) GTEST_SKIP() << "no Secret Service in this run (scripts/test starts one)";
    SecretStore store;
    std::optional<SecretStore::Result> stored, read, all, cleared, gone;
    const std::string bytes("s3cret\0\x06é", 10);  // secrets are bytes, not texts
    store.store("secretStoreTest", "password", bytes, [&](SecretStore::Result r) { stored = r; });
    EXPECT_FALSE(stored);  // answers come from the loop, never from inside the call
    store.store("secretStoreTest", "other", std::string("x\0", 2));
    store.lookup("secretStoreTest", "password", [&](SecretStore::Result r) { read = r; });
    store.loadAll("secretStoreTest", [&](SecretStore::Result r) { all = r; });
    store.clear("secretStoreTest", "password", [&](SecretStore::Result r) { cleared = r; });
    store.lookup("secretStoreTest", "password", [&](SecretStore::Result r) { gone = r; });

    EXPECT_TRUE(wait(stored).ok) << stored->error;
    ASSERT_TRUE(wait(read).ok) << read->error;
    EXPECT_EQ(read->secret, bytes);
    ASSERT_TRUE(wait(all).ok) << all->error;
    EXPECT_EQ(all->items.size(), 2u);
    EXPECT_EQ(all->items["other"], std::string("x\0", 2));
    EXPECT_TRUE(wait(cleared).ok);
    ASSERT_TRUE(wait(gone).ok);
    EXPECT_FALSE(gone->secret);

    std::optional<SecretStore::Result> wiped, empty;
    store.clearAll("secretStoreTest", [&](SecretStore::Result r) { wiped = r; });
    store.loadAll("secretStoreTest", [&](SecretStore::Result r) { empty = r; });
    EXPECT_TRUE(wait(wiped).ok);
    ASSERT_TRUE(wait(empty).ok);
    EXPECT_TRUE(empty->items.empty());
    EXPECT_EQ(store.pending(), 0u);
}

TEST(SecretStore, writesQueuedBeforeDestructionStillReachTheService) {
    if (!haveService()) GTEST_SKIP() << "no Secret Service in this run (scripts/test starts one)";
    {
        SecretStore store;
        store.store("secretStoreTest", "late", "kept");
    }
    SecretStore store;
    std::optional<SecretStore::Result> read;
    store.lookup("secretStoreTest", "late", [&](SecretStore::Result r) { read = r; });
    ASSERT_TRUE(wait(read).ok);
    EXPECT_EQ(read->secret, "kept");
    store.clearAll("secretStoreTest");
}
