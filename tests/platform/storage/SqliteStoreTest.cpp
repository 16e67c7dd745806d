#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/storage/SqliteStore.h"
#include "support/TempDir.h"

using platform::Value;
using platform::storage::SqliteStore;

TEST(SqliteStore, valuesReadBackWithTheirKindAfterReopening) {
    kel::test::TempDir dir;
    const std::string path = dir / "store.sqlite";
    const Value list = Value::array({Value(1), Value::object({{"a", Value::date(0)}})});
    {
        SqliteStore s;
        ASSERT_TRUE(s.open(path));
        EXPECT_TRUE(s.set("flag", Value(true)));
        EXPECT_TRUE(s.set("one", Value("1")));
        EXPECT_TRUE(s.set("number", Value(2.5)));
        EXPECT_TRUE(s.set("nothing", Value::null()));
        EXPECT_TRUE(s.set("quote", Value("it's \"x\"; DROP TABLE entries; --")));
        EXPECT_TRUE(s.set("one", Value("replaced")));
        EXPECT_TRUE(s.set("list", list));
        EXPECT_FALSE(s.set("unnamed", Value::object({{"", 1}})));  // AMF3 cannot carry it
    }
    {
        // Rows of an earlier run kept each kind in its own column.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "INSERT INTO entries VALUES('oldFlag', 1, 1), ('oldText', 3, 'x')", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    SqliteStore s;
    ASSERT_TRUE(s.open(path));
    EXPECT_FALSE(s.replacedCorrupt());
    EXPECT_EQ(s.get("flag"), Value(true));
    EXPECT_EQ(s.get("one"), Value("replaced"));
    EXPECT_EQ(s.get("number"), Value(2.5));
    EXPECT_EQ(s.get("nothing"), Value::null());
    EXPECT_EQ(s.get("quote"), Value("it's \"x\"; DROP TABLE entries; --"));
    EXPECT_EQ(s.get("list"), list);
    EXPECT_EQ(s.get("oldFlag"), Value(true));
    EXPECT_EQ(s.get("oldText"), Value("x"));
    EXPECT_FALSE(s.get("unnamed"));
    EXPECT_FALSE(s.get("never"));
    EXPECT_TRUE(s.erase("flag"));
    EXPECT_FALSE(s.get("flag"));
    EXPECT_TRUE(s.clear());
    EXPECT_TRUE(s.names().empty());
}

TEST(SqliteStore, aProcessKilledBetweenWritesLosesNothingItHadStored) {
    kel::test::TempDir dir;
    const std::string path = dir / "store.sqlite";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        SqliteStore s;
        if (!s.open(path)) ::_exit(2);
        for (int i = 0;; ++i) {
            if (!s.set("k" + std::to_string(i), Value(i))) ::_exit(3);
            // Tell the parent which write is on disk.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
    }
    ::close(fds[1]);
    int last = -1, got = 0;
    while (last < 200 && ::read(fds[0], &got, sizeof got) == sizeof got) last = got;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;
    ::close(fds[0]);
    ASSERT_GE(last, 200);

    SqliteStore s;
    ASSERT_TRUE(s.open(path));
    EXPECT_FALSE(s.replacedCorrupt());
    for (int i = 0; i <= last; ++i) ASSERT_EQ(s.get("k" + std::to_string(i)), Value(i)) << i;
}

TEST(SqliteStore, aCorruptFileIsReportedAndReplaced) {
    kel::test::TempDir dir;
    const std::string path = dir / "store.sqlite";
    {
        std::ofstream bad(path, std::ios::binary);
        bad << "this is not a database, only some text that fills more than a header ........";
        for (int i = 0; i < 200; ++i) bad << "garbage ";
    }
    SqliteStore s;
    std::string why;
    ASSERT_TRUE(s.open(path, &why));
    EXPECT_TRUE(s.replacedCorrupt());
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(std::ifstream(path + ".corrupt").good());
    EXPECT_TRUE(s.set("after", Value("ok")));
    EXPECT_EQ(s.get("after"), Value("ok"));
}

TEST(SqliteStore, refusesToOpenThroughALink) {
    kel::test::TempDir dir;
    ASSERT_EQ(::symlink((dir / "elsewhere.sqlite").c_str(), (dir / "store.sqlite").c_str()), 0);
    SqliteStore s;
    std::string why;
    EXPECT_FALSE(s.open(dir / "store.sqlite", &why));
    EXPECT_FALSE(std::ifstream(dir / "elsewhere.sqlite").good());
}

TEST(SqliteStore, theFileIsReadableByItsUserAlone) {
    kel::test::TempDir dir;
    const std::string made = dir / "new.sqlite";
    const std::string wide = dir / "wide.sqlite";
    {
        // A file an earlier run left readable by everyone.
        SqliteStore earlier;
        ASSERT_TRUE(earlier.open(wide));
        ASSERT_TRUE(earlier.set("k", Value(1)));
    }
    ASSERT_EQ(::chmod(wide.c_str(), 0644), 0);
    for (const std::string& path : {made, wide}) {
        SqliteStore s;
        std::string why;
        ASSERT_TRUE(s.open(path, &why)) << why;
        ASSERT_TRUE(s.set("k", Value(2)));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    }
}
