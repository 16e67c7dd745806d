#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/local/ILocalCache.h"
#include "base/local/LocalCacheFile.h"
#include "platform/events/EventDispatcher.h"

namespace base::local {

// Downloaded files kept on disk for the current run, keyed by their URL: document pages and
// images shown again are not fetched again. The files live in the application's cache folder
// (~/.cache/kel-mobile/<cacheFolder>, mode 0700) under random names of 22 characters.
//
// Nothing survives the run: at creation the cache removes what an earlier run left (regular
// files with names of its own kind, never what a link points to), and when the application
// exits it deletes the files it wrote. The application's folder and the cache folder must both
// be real folders of the user, never links: otherwise nothing is written or removed there. Reads and writes never raise and log nothing: a failed
// read is a miss, a failed write leaves the entry without a file.
class LocalCache : public ILocalCache, public platform::events::Trackable {
public:
    static constexpr std::uint32_t kNameLength = 22;

    // `root` is the folder that holds the cache folder; empty = the application's cache folder.
    explicit LocalCache(std::string cacheFolder = "cache", bool eraseAllOnExit = true, std::string root = {});
    ~LocalCache() override;

    [[nodiscard]] std::optional<Bytes> get(const std::string& url) override;
    void write(const std::string& url, const Bytes& data) override;
    void eraseAll() override;
    // Stops listening for the exit and forgets the entries (their files stay).
    void unload() override;

    [[nodiscard]] const std::vector<LocalCacheFile>& files() const { return _files; }
    [[nodiscard]] const std::string& cacheFolder() const { return _cacheFolder; }
    // The folder's full path.
    [[nodiscard]] const std::string& folderPath() const { return _folderPath; }

    // A name that this cache could have made.
    [[nodiscard]] static bool isCacheFileName(std::string_view name);

private:
    void removeLeftovers();
    LocalCacheFile* find(const std::string& url);

    std::string _root;
    std::string _cacheFolder;
    std::string _folderPath;
    std::vector<LocalCacheFile> _files;
    platform::events::Subscription _exiting;
};

}  // namespace base::local
