#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/local/LocalDataStore.h"
#include "platform/runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using base::local::LocalDataStore;
using platform::runtime::Runtime;

// This program's session bus is a socket that takes connections and never says a word: the
// Secret Service never answers, and the store must decide on its own deadline.
TEST(LocalDataStoreDeadline, aSecretServiceThatNeverAnswersIsGivenUpAfterTenSeconds) {
    kel::test::TempDir dir;
    const std::string socketPath = dir / "silent-bus";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);

    kel::test::LogCapture log;
    LocalDataStore::Options o;
    o.folder = dir.path();
    {
        const std::int64_t start = Runtime::get().now();
        LocalDataStore store("localData", o);
        ASSERT_TRUE(kel::test::runUntil([&] { return store.ready(); }, 60000));
        EXPECT_EQ(Runtime::get().now() - start, 10000);
        EXPECT_FALSE(store.isSecured());
        EXPECT_TRUE(log.has("LocalData-localData|Le gestionnaire de données locales n'a pas passé le test d'accès "
                            "sécurisé. La fonction sécurisée a été désactivée: le service ne répond pas"));
        store.write("serverURL", platform::Value("https://kel.example"));
        EXPECT_EQ(store.read("serverURL"), platform::Value("https://kel.example"));
    }
    ::close(listener);
}
