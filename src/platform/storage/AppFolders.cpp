#include "platform/storage/AppFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>

namespace platform::storage {

namespace {

std::string home() {
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string xdg(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    std::string base = (v && *v == '/') ? std::string(v) : home() + fallback;
    return base + "/" + AppFolders::kAppName;
}

}  // namespace

std::string AppFolders::dataDir() { return xdg("XDG_DATA_HOME", "/.local/share"); }

std::string AppFolders::cacheDir() { return xdg("XDG_CACHE_HOME", "/.cache"); }

std::string AppFolders::runtimeDir() {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    if (v && *v == '/') return std::string(v) + "/" + kAppName;
    return std::string("/tmp/") + kAppName + "-" + std::to_string(::geteuid());
}

bool AppFolders::isOwnFolder(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (S_ISLNK(st.st_mode)) return fail("is a link");
    if (!S_ISDIR(st.st_mode)) return fail("is not a folder");
    if (st.st_uid != ::geteuid()) return fail("belongs to another user");
    return true;
}

bool AppFolders::ensurePrivateDir(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!isOwnFolder(path, error)) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        if (error) *error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace platform::storage
