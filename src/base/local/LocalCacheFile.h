#pragma once

#include <optional>
#include <string>

#include "base/local/ILocalCache.h"

namespace base::local {

// One file of the cache: the URL it stands for and where its bytes are. The file is only ever
// opened as a regular file of its own name: a link put in its place is neither read, written
// through nor removed.
class LocalCacheFile {
public:
    LocalCacheFile(std::string url, std::string path) : _url(std::move(url)), _path(std::move(path)) {}

    [[nodiscard]] const std::string& url() const { return _url; }
    [[nodiscard]] const std::string& path() const { return _path; }

    [[nodiscard]] std::optional<ILocalCache::Bytes> read() const;
    // Creates or replaces the file; false when it cannot.
    [[nodiscard]] bool write(const ILocalCache::Bytes& data) const;
    // Deletes the file when it is a regular file.
    void erase() const;

private:
    std::string _url;
    std::string _path;
};

}  // namespace base::local
