#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/local/LocalCache.h"
#include "platform/runtime/NativeApplication.h"
#include "support/TempDir.h"

using base::local::LocalCache;
using Bytes = base::local::ILocalCache::Bytes;
namespace fs = std::filesystem;

namespace {

std::size_t filesIn(const std::string& folder) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
    return n;
}

const Bytes kPage{1, 2, 3, 0, 255};
const std::string kLeftover = "bcdBCD1234567812345678";  // a name of the cache's own kind

}  // namespace

TEST(LocalCache, entriesAreKeyedByTheExactUrl) {
    kel::test::TempDir root;
    LocalCache cache("cache", true, root.path());
    EXPECT_FALSE(cache.get("https://kel.example/doc?p=1"));
    cache.write("https://kel.example/doc?p=1", kPage);
    cache.write("https://kel.example/doc?p=1", Bytes{9});
    cache.write("https://kel.example/doc?p=2", kPage);
    ASSERT_EQ(cache.files().size(), 2u);
    EXPECT_EQ(filesIn(cache.folderPath()), 2u);
    EXPECT_EQ(cache.get("https://kel.example/doc?p=1"), Bytes{9});
    EXPECT_EQ(cache.get("https://kel.example/doc?p=2"), kPage);
    for (const auto& f : cache.files())
        EXPECT_TRUE(LocalCache::isCacheFileName(fs::path(f.path()).filename().string())) << f.path();

    struct stat st {};
    ASSERT_EQ(::stat(cache.folderPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fs::remove(cache.files().front().path());
    EXPECT_FALSE(cache.get("https://kel.example/doc?p=1"));
}

TEST(LocalCache, startRemovesWhatAnEarlierRunLeftAndNothingElse) {
    kel::test::TempDir root;
    const std::string folder = root / "cache";
    fs::create_directories(folder);
    std::ofstream(folder + "/" + kLeftover) << "old page";
    std::ofstream(folder + "/notes.txt") << "not ours";
    // A link of the cache's own kind of name, pointing outside.
    std::ofstream(root / "outside") << "keep me";
    const std::string linkName = "CDEcde2345678123456781";
    ASSERT_EQ(::symlink((root / "outside").c_str(), (folder + "/" + linkName).c_str()), 0);

    {
        LocalCache kept("cache", false, root.path());
        EXPECT_TRUE(fs::exists(folder + "/" + kLeftover));
    }
    LocalCache cache("cache", true, root.path());
    EXPECT_FALSE(fs::exists(folder + "/" + kLeftover));
    EXPECT_TRUE(fs::exists(folder + "/notes.txt"));
    EXPECT_TRUE(fs::is_symlink(folder + "/" + linkName));
    std::string text;
    std::getline(std::ifstream(root / "outside"), text);
    EXPECT_EQ(text, "keep me");
}

TEST(LocalCache, aLinkPutInPlaceOfAFileIsNeitherReadNorWrittenThrough) {
    kel::test::TempDir root;
    LocalCache cache("cache", true, root.path());
    cache.write("u", kPage);
    const std::string path = cache.files().front().path();
    std::ofstream(root / "secret") << "private";
    fs::remove(path);
    ASSERT_EQ(::symlink((root / "secret").c_str(), path.c_str()), 0);

    EXPECT_FALSE(cache.get("u"));
    cache.write("u", Bytes{'x'});
    EXPECT_FALSE(cache.get("u"));
    cache.eraseAll();
    std::string text;
    std::getline(std::ifstream(root / "secret"), text);
    EXPECT_EQ(text, "private");
}

TEST(LocalCache, anApplicationFolderThatIsALinkOrAnotherUsersIsRefused) {
    kel::test::TempDir dir;
    const std::string elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere + "/cache");
    std::ofstream(elsewhere + "/cache/" + kLeftover) << "someone else's";
    ASSERT_EQ(::symlink(elsewhere.c_str(), (dir / "linked").c_str()), 0);
    const std::string foreign = dir / "foreign";
    fs::create_directories(foreign);
    const bool canChown = ::geteuid() == 0 && ::chown(foreign.c_str(), 65534, 65534) == 0;
    for (const std::string& root : {dir / "linked", foreign}) {
        if (root == foreign && !canChown) continue;
        LocalCache cache("cache", true, root);
        cache.write("u", kPage);
        EXPECT_FALSE(cache.get("u")) << root;
    }
    EXPECT_EQ(filesIn(elsewhere + "/cache"), 1u) << "nothing written or removed through the link";
    EXPECT_FALSE(fs::exists(foreign + "/cache"));
}

TEST(LocalCache, theApplicationsExitDeletesTheFilesOfTheRun) {
    kel::test::TempDir root;
    LocalCache cache("cache", true, root.path());
    cache.write("a", kPage);
    cache.write("b", kPage);
    LocalCache other("other", false, root.path());
    other.write("c", kPage);
    platform::runtime::NativeApplication::get().exit(0);
    EXPECT_EQ(filesIn(cache.folderPath()), 0u);
    EXPECT_TRUE(cache.files().empty());
    EXPECT_EQ(filesIn(other.folderPath()), 1u);

    // After the exit the cache no longer listens.
    cache.write("d", kPage);
    platform::runtime::NativeApplication::get().exit(0);
    EXPECT_EQ(filesIn(cache.folderPath()), 1u);
}

TEST(LocalCache, aFolderNameThatWouldLeaveTheCacheFolderIsRefused) {
    kel::test::TempDir root;
    for (const char* name : {"../x", "..", "a/b", ""}) EXPECT_EQ(LocalCache(name, false, root.path()).cacheFolder(), "cache");
}
