#pragma once

#include <optional>
#include <string>

#include "base/local/ILocalCache.h"
#include "platform/display/Loader.h"
#include "platform/http/HttpResponse.h"

namespace core::sync::module::documents {

// The loader of document pages and of the welcome image, with the run's file cache in front of
// the network: a page shown again is decoded from the cache, so each address is downloaded once
// per run. The cache is keyed by the full address alone (query included); method, headers and
// body take no part. Without a cache it is a plain picture loader.
//
// With a cache, a download that fails (a transport failure or a status outside 2xx) is reported
// from the loader itself as "ioError" or "securityError" and leaves nothing in the cache; decoding
// failures come from contentLoaderInfo, as for the plain loader. A new load, close() or unload()
// cancels the download under way, whose answer is then neither cached nor decoded.
//
// The session headers "token", "sID" and "Referer" go only to the session server's origin; a request
// elsewhere is sent without them, and is refused unsent when it names a loopback, private or
// link-local address that the session server does not have. An address whose path climbs out
// with "..", or carries an address of its own scheme, is refused unsent.
class DocumentLoader : public platform::display::Loader {
public:
    // `sessionServer`: an address of the session server (only its origin counts); none or a
    // malformed one sends the session headers nowhere.
    explicit DocumentLoader(base::local::ILocalCache* cacheManager = nullptr, const std::string& sessionServer = "");
    ~DocumentLoader() override;

    [[nodiscard]] base::local::ILocalCache* cacheManager() const { return _cache; }
    // The address of the last load; none before the first and after unload().
    [[nodiscard]] const std::optional<std::string>& url() const { return _url; }

    void load(platform::http::HttpRequest request) override;
    // Drops the content, stops the download, forgets the address and the cache (a later load takes
    // the plain path) and drops the loader's listeners from the registry.
    void unload() override;

    // Why an address may not be loaded, or none.
    [[nodiscard]] static std::optional<std::string> addressRefusal(const std::string& url);

private:
    void downloaded(const std::string& url, const platform::http::HttpResponse& response);
    // Reports a refused address the way the path in use reports a download failure.
    void refuse(const std::string& text);

    base::local::ILocalCache* _cache;
    std::string _sessionServer;
    std::optional<std::string> _sessionOrigin;
    std::optional<std::string> _url;
};

}  // namespace core::sync::module::documents
