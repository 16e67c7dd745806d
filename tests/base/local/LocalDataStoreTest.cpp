/*
 * Checks that a LocalDataStore gives back in a later run what an earlier run wrote, with either
 * the Secret Service or a SQLite file behind it, and what it does when its file or folder is
 * unusable. A run is a fresh store with the same name and folder: readyStore builds it and waits
 * for READY, the test writes, the store goes away, and the next one must read the same values.
 * Secured stores are drained before they are destroyed, while file-backed ones are just destroyed.
 * The log capture starts before the store, so that errors logged during opening are seen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "base/local/LocalDataStore.h"
#include "support/LogCapture.h"
#include "platform/storage/SecretStore.h"
#include "support/Loop.h"
#include "support/TempDir.h"

using base::local::LocalDataStore;
using platform::Value;

namespace {

LocalDataStore::Options inFolder(const kel::test::TempDir& dir, bool secret) {
    LocalDataStore::Options o;
    o.folder = dir.path();
    o.useSecretStore = secret;
    return o;
}

// The Secret Service is a real process: the clock is real while the store talks to it.
std::unique_ptr<LocalDataStore> readyStore(const std::string& name, LocalDataStore::Options o) {
    kel::test::RealClock real;
    auto store = std::make_unique<LocalDataStore>(name, o);
    bool fired = false;
    // The listener goes in after the constructor returns, so this relies on READY being dispatched
    // later, from the loop. A READY fired inside the constructor would be missed and the wait
    // below would run to its limit.
    store->addEventListener(LocalDataStore::READY,
                            platform::events::Listener::of(&fired, nullptr, [&](platform::events::Event&) { fired = true; }));
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
    // returning a pointer does not allow. A store that is not ready is therefore still handed to
    // the test.
    EXPECT_TRUE(kel::test::runUntil([&] { return fired; }, 20000));
    EXPECT_TRUE(store->ready());
    return store;
}

void drain(LocalDataStore& store) {
    // Writes to the Secret Service finish when the store lets it go.
    kel::test::RealClock real;
    store.unload();
}

// Values of every kind, as entries: each must read back equal in a later run.
const std::vector<std::pair<std::string, Value>>& kindsOfValues() {
    // The text with a zero byte passes its length, 6: a, zero, b, space and the two UTF-8 bytes of
    // é. Without the length the string would stop after the a, and the test would no longer show
    // that embedded zeros survive.
    static const std::vector<std::pair<std::string, Value>> values = {
        {"bool", Value(true)},
        {"text", Value("1")},
        {"textWithZero", Value(std::string("a\0b é", 6))},
        {"number", Value(-0.1)},
        {"integer", Value(268435456)},
        {"date", Value::date(1456740000000.0)},
        {"array", Value::array({1, "deux", Value::null()}, {{"k", false}})},
        {"object", Value::object({{"serverURL", "https://kel.example"}, {"ports", Value::array({1935, 443})}}, "Memo")},
        {"bytes", Value::bytes({0, 255, 10})},
    };
    return values;
}

void writeEveryKind(LocalDataStore& store) {
    for (const auto& [entry, value] : kindsOfValues()) store.write(entry, value);
}

void expectEveryKind(LocalDataStore& store) {
    for (const auto& [entry, value] : kindsOfValues()) EXPECT_EQ(store.read(entry), value) << entry;
}

}  // namespace

TEST(LocalDataStore, secretsAreAMF3BytesAndItemsOfEarlierRunsStillRead) {
    for (const auto& [entry, value] : kindsOfValues()) {
        // encode and decode are static, so the byte format is checked here without a store or a
        // running service.
        auto bytes = LocalDataStore::encode(value);
        ASSERT_TRUE(bytes) << entry;
        EXPECT_EQ(LocalDataStore::decode(*bytes), value) << entry;
    }
    // In AMF3, 06 marks a string and 03 is its length header: one byte gives 1 * 2 + 1 = 3, the
    // low bit meaning that the text follows inline. The literal is split because "\x031" would be
    // read as a single hex escape.
    EXPECT_EQ(LocalDataStore::encode(Value("1")), std::string("\x06\x03" "1", 3));
    // The older text form has a letter, a colon and the value. The first colon alone separates, so
    // the one inside "a:b" stays in the value.
    EXPECT_EQ(LocalDataStore::decode("s:a:b"), Value("a:b"));
    EXPECT_EQ(LocalDataStore::decode("b:1"), Value(true));
    EXPECT_EQ(LocalDataStore::decode("z:"), Value::null());
    EXPECT_FALSE(LocalDataStore::decode("junk"));
    EXPECT_FALSE(LocalDataStore::encode(Value::object({{"", 1}})));  // AMF3 has no empty member name
}

TEST(LocalDataStore, securedStoreKeepsThePasswordInTheSecretService) {
    if (!std::getenv("KEL_SECRET_SERVICE")) GTEST_SKIP() << "no Secret Service in this run (scripts/test starts one)";
    kel::test::TempDir dir;
    kel::test::LogCapture log;
    {
        auto store = readyStore("localDataTest", inFolder(dir, true));
        ASSERT_TRUE(store->isSecured());
        EXPECT_EQ(store->so(), nullptr);
        // The service keeps its items outside the temporary folder, so a run that was cut short
        // may have left some; the test starts by removing them.
        store->eraseAll();
        EXPECT_EQ(store->read("password"), Value::null());
        EXPECT_EQ(store->read("password", Value("none")), Value("none"));
        store->write("password", Value("c2NyYW1ibGVk"));
        store->write("networkWarned", Value(true));
        store->write("serverType", Value("1"));
        // In a secured store null is a value like the others: the next run reads null here and not
        // the default. The file-backed store differs, since writing null there removes the entry.
        store->write("userFirstName", Value::null());
        writeEveryKind(*store);
        EXPECT_EQ(store->read("password"), Value("c2NyYW1ibGVk"));
        drain(*store);
    }
    {
        // A later run.
        auto store = readyStore("localDataTest", inFolder(dir, true));
        ASSERT_TRUE(store->isSecured());
        EXPECT_EQ(store->read("password"), Value("c2NyYW1ibGVk"));
        EXPECT_EQ(store->read("networkWarned"), Value(true));
        EXPECT_EQ(store->read("serverType"), Value("1"));
        EXPECT_EQ(store->read("userFirstName", Value("absent")), Value::null());
        // The store's own test entry must not show up as data, so reading it gives the default.
        EXPECT_EQ(store->read(LocalDataStore::kTestEntry, Value("absent")), Value("absent"));
        expectEveryKind(*store);
        store->erase("password");
        drain(*store);
    }
    {
        auto store = readyStore("localDataTest", inFolder(dir, true));
        // The erase of the previous run must have reached the service, while the neighbouring
        // entry checked next is untouched.
        EXPECT_EQ(store->read("password", Value("gone")), Value("gone"));
        EXPECT_EQ(store->read("networkWarned"), Value(true));
        store->eraseAll();
        drain(*store);
    }
    // The self-test leaves nothing behind in the service.
    platform::storage::SecretStore probe;
    std::optional<platform::storage::SecretStore::Result> all;
    probe.loadAll("localDataTest", [&](auto r) { all = r; });
    kel::test::RealClock real;
    ASSERT_TRUE(kel::test::runUntil([&] { return all.has_value(); }, 20000));
    EXPECT_TRUE(all->ok);
    EXPECT_TRUE(all->items.empty());
    EXPECT_FALSE(log.has("n'a pas passé"));
    // A secured store must not create a SQLite file beside the service, or entries could end up on
    // disk as well.
    EXPECT_FALSE(std::ifstream(dir / "localDataTest.sqlite").good());
}

TEST(LocalDataStore, withoutASecretStoreEntriesGoToTheFileAndThePasswordNowhere) {
    kel::test::TempDir dir;
    kel::test::LogCapture log;
    {
        auto store = readyStore("localData", inFolder(dir, false));
        EXPECT_FALSE(store->isSecured());
        ASSERT_NE(store->so(), nullptr);
        store->write("serverURL", Value("https://kel.example"));
        store->write("networkWarned", Value(true));
        store->write("serverType", Value("1"));
        // Without a secret store the password can be read back during this run, but it is missing
        // from the names in the file below and absent in the next run.
        store->write("password", Value("c2NyYW1ibGVk"));
        EXPECT_EQ(store->read("password"), Value("c2NyYW1ibGVk"));
        EXPECT_EQ(store->read("networkWarned"), Value(true));
        EXPECT_EQ(store->read("serverType"), Value("1"));
        store->write("serverType", Value::null());
        EXPECT_EQ(store->read("serverType", Value("absent")), Value("absent"));
        // The comparison depends on order: serverURL was written first but comes second, as the
        // names come back sorted. serverType is gone because null was written to it.
        EXPECT_EQ(store->so()->names(), (std::vector<std::string>{"networkWarned", "serverURL"}));
        writeEveryKind(*store);
    }
    {
        // Nothing was unloaded in the first block, so destroying the store has to be enough for
        // the file to hold the values.
        auto store = readyStore("localData", inFolder(dir, false));
        EXPECT_EQ(store->read("serverURL"), Value("https://kel.example"));
        expectEveryKind(*store);
        EXPECT_EQ(store->read("password", Value("absent")), Value("absent"));
        store->eraseAll();
        EXPECT_TRUE(store->so()->names().empty());
    }
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text();
}

TEST(LocalDataStore, everySecretNameStaysOutOfTheFile) {
    kel::test::TempDir dir;
    // The names vary the case and put the secret word at the end of a longer name, so an exact
    // comparison with "password" would not be enough to pass.
    const char* secrets[] = {"PASSWORD", "userPassword", "ssoToken", "UserPhonePin", "kel.example.org_secret"};
    {
        // A file written before these names were secrets.
        platform::storage::SqliteStore earlier;
        // The entries are put straight into the SQLite file, because a LocalDataStore would refuse
        // to write these names there. The block closes the file before the store opens it.
        ASSERT_TRUE(earlier.open(dir / "localData.sqlite"));
        for (const char* name : secrets) ASSERT_TRUE(earlier.set(name, Value("in the clear")));
        ASSERT_TRUE(earlier.set("login.example.org_userName", Value("marie")));
    }
    {
        auto store = readyStore("localData", inFolder(dir, false));
        ASSERT_NE(store->so(), nullptr);
        // Opening the store is enough to remove the old secret entries from the file; the ordinary
        // user name stays.
        EXPECT_EQ(store->so()->names(), std::vector<std::string>{"login.example.org_userName"});
        for (const char* name : secrets) store->write(name, Value("s3cret"));
        for (const char* name : secrets) EXPECT_EQ(store->read(name), Value("s3cret")) << name;
        // The secrets just written can be read, yet the names in the file have not changed: they
        // last as long as this store, as the next one shows.
        EXPECT_EQ(store->so()->names(), std::vector<std::string>{"login.example.org_userName"});
    }
    auto store = readyStore("localData", inFolder(dir, false));
    for (const char* name : secrets) EXPECT_EQ(store->read(name, Value("absent")), Value("absent")) << name;
    EXPECT_EQ(store->read("login.example.org_userName"), Value("marie"));
}

TEST(LocalDataStore, aCorruptFileIsReportedAndTheStoreCarriesOn) {
    kel::test::TempDir dir;
    {
        // Writes 500 * 15 = 7500 bytes that do not start with a SQLite header. The block closes
        // the stream, so the store finds the whole content on disk.
        std::ofstream bad(dir / "localData.sqlite", std::ios::binary);
        for (int i = 0; i < 500; ++i) bad << "not a database ";
    }
    kel::test::LogCapture log;
    auto store = readyStore("localData", inFolder(dir, false));
    EXPECT_TRUE(log.has("LocalData-localData|Erreur à l'initialisation du gestionnaire de données locales localData"));
    // After the reported error the store must still accept an ordinary entry and read it back in
    // the same run.
    store->write("serverURL", Value("https://kel.example"));
    EXPECT_EQ(store->read("serverURL"), Value("https://kel.example"));
}

TEST(LocalDataStore, aFolderThatCannotBeUsedLeavesAStoreWithoutBacking) {
    kel::test::TempDir dir;
    std::ofstream(dir / "file") << "x";
    kel::test::LogCapture log;
    LocalDataStore::Options o;
    // The folder option names a regular file, so no database can be created beneath it.
    o.folder = dir / "file";
    o.useSecretStore = false;
    auto store = readyStore("localData", o);
    EXPECT_TRUE(log.has("Erreur à l'initialisation du gestionnaire de données locales localData: "));
    store->write("serverURL", Value("x"));
    // With no backing an ordinary entry is dropped at once and the default comes back, unlike a
    // secret name, which stays readable for the run.
    EXPECT_EQ(store->read("serverURL", Value("absent")), Value("absent"));
}
