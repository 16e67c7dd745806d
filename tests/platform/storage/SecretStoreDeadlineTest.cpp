#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/SecretStore.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using platform::storage::SecretStore;

// A session bus that takes the connection and never says a word: each call once waited for good,
// and so did the store's destructor, and with it the app's exit.
TEST(SecretStoreDeadline, aServiceThatNeverAnswersFailsTheCallAndLetsTheStoreGo) {
    kel::test::TempDir dir;
    const std::string path = dir / "mute-bus";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 16), 0);  // connections wait in the backlog, never accepted
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);

    kel::test::RealClock real;
    std::optional<SecretStore::Result> read, stored;
    const auto start = std::chrono::steady_clock::now();
    {
        auto store = std::make_unique<SecretStore>(300);
        store->lookup("secretStoreDeadlineTest", "password", [&](SecretStore::Result r) { read = r; });
        ASSERT_TRUE(kel::test::runUntil([&] { return read.has_value(); }, 20000));
        EXPECT_FALSE(read->ok);
        EXPECT_FALSE(read->unavailable);  // no proof that there is no service: the secret stays out of the file
        EXPECT_EQ(read->error, "the Secret Service did not answer within 300 ms");
        // A call still queued when the store goes is given up on within the quit wait.
        store->store("secretStoreDeadlineTest", "password", "x", [&](SecretStore::Result r) { stored = r; });
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(SecretStore::kQuitWaitMs + 5000));
    EXPECT_FALSE(stored);  // no answer after the store is gone
    ::close(fd);
}
