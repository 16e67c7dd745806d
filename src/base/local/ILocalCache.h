#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace base::local {

// What the users of the file cache see: bytes kept for the run, keyed by their URL.
class ILocalCache {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~ILocalCache() = default;
    // A fresh copy of the bytes stored for the URL; none when there are none or they cannot be read.
    [[nodiscard]] virtual std::optional<Bytes> get(const std::string& url) = 0;
    virtual void write(const std::string& url, const Bytes& data) = 0;
    virtual void eraseAll() = 0;
    virtual void unload() = 0;
};

}  // namespace base::local
