#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/storage/AppFolders.h"
#include "support/TempDir.h"

using platform::storage::AppFolders;

TEST(AppFolders, followTheXdgVariablesAndIgnoreRelativeOnes) {
    kel::test::TempDir dir;
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    ::setenv("HOME", dir.path().c_str(), 1);
    EXPECT_EQ(AppFolders::dataDir(), dir / "data/kel-mobile");
    EXPECT_EQ(AppFolders::cacheDir(), dir / ".cache/kel-mobile");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(AppFolders::dataDir(), dir / ".local/share/kel-mobile");
}

TEST(AppFolders, privateDirIsCreatedWithMode0700AndNeverThroughALink) {
    kel::test::TempDir dir;
    std::string made = dir / "a/b/kel-mobile";
    ASSERT_TRUE(AppFolders::ensurePrivateDir(made));
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ::chmod(made.c_str(), 0755);
    ASSERT_TRUE(AppFolders::ensurePrivateDir(made));
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_EQ(::symlink(made.c_str(), (dir / "link").c_str()), 0);
    std::string error;
    EXPECT_FALSE(AppFolders::ensurePrivateDir(dir / "link", &error));
    EXPECT_NE(error.find("link"), std::string::npos);
}
