#include "base/local/LocalCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/data/Token.h"
#include "base/events/Events.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/storage/AppFolders.h"

namespace base::local {

namespace {

// A folder name of its own: no separators, no "." or "..".
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

bool LocalCache::isCacheFileName(std::string_view name) {
    if (name.size() != kNameLength) return false;
    for (char c : name) {
        const bool letter = (c >= 'b' && c <= 'y') || (c >= 'B' && c <= 'Y');
        const bool digit = c >= '1' && c <= '8';
        if (!letter && !digit) return false;
    }
    return true;
}

LocalCache::LocalCache(std::string cacheFolder, bool eraseAllOnExit, std::string root)
    : _root(root.empty() ? platform::storage::AppFolders::cacheDir() : std::move(root)),
      _cacheFolder(isPlainName(cacheFolder) ? std::move(cacheFolder) : std::string("cache")) {
    _folderPath = _root + "/" + _cacheFolder;
    if (eraseAllOnExit) {
        _exiting = events::Events::subscribe(&platform::runtime::NativeApplication::get(),
                                             platform::runtime::NativeApplication::EXITING, [this] {
                                                 eraseAll();
                                                 unload();
                                             });
        removeLeftovers();
    }
}

LocalCache::~LocalCache() { unload(); }

void LocalCache::removeLeftovers() {
    // The folder is opened without following a link, and read through its descriptor, so that
    // nothing outside it is ever reached; the application's folder is not followed either.
    if (!platform::storage::AppFolders::isOwnFolder(_root)) return;
    int dir = ::open(_folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return;
    DIR* d = ::fdopendir(dir);
    if (!d) {
        ::close(dir);
        return;
    }
    while (dirent* e = ::readdir(d)) {
        if (!isCacheFileName(e->d_name)) continue;
        struct stat st {};
        if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(dir, e->d_name, 0);
    }
    ::closedir(d);
}

LocalCacheFile* LocalCache::find(const std::string& url) {
    for (auto& f : _files)
        if (f.url() == url) return &f;
    return nullptr;
}

std::optional<ILocalCache::Bytes> LocalCache::get(const std::string& url) {
    const LocalCacheFile* f = find(url);
    return f ? f->read() : std::nullopt;
}

void LocalCache::write(const std::string& url, const Bytes& data) {
    LocalCacheFile* f = find(url);
    if (!f) {
        _files.emplace_back(url, _folderPath + "/" + data::Token::getDefaultRandom(kNameLength));
        f = &_files.back();
    }
    using platform::storage::AppFolders;
    if (!AppFolders::ensurePrivateDir(_root) || !AppFolders::ensurePrivateDir(_folderPath)) return;
    // A failed write leaves the entry without a file: the next get misses.
    if (!f->write(data)) f->erase();
}

void LocalCache::eraseAll() {
    for (const auto& f : _files) f.erase();
    _files.clear();
}

void LocalCache::unload() {
    _exiting.reset();
    _files.clear();
}

}  // namespace base::local
