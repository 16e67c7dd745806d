/*
 * Loads a page's bytes through a cache and hands them over for decoding. load() first cancels
 * earlier work, then tests the address, then strips the session headers for other origins, and
 * only after that turns to the cache or the network; without a cache the base class does the whole
 * load. A finished download comes back through downloaded(), which stores the bytes before
 * decoding them.
 */
#include "core/sync/module/documents/DocumentLoader.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "base/events/Events.h"
#include "base/utils/URLHelper.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/http/HttpUrl.h"
#include "platform/http/RedirectPolicy.h"

namespace core::sync::module::documents {

using platform::display::LoadErrorEvent;
using platform::http::HttpUrl;
using platform::http::RedirectPolicy;

namespace {

// The second argument must already be in lower case. The four-iterator std::equal also compares
// the lengths, so "tokens" does not match "token".
bool sameName(const std::string& a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

bool sessionHeader(const std::string& name) {
    return sameName(name, "token") || sameName(name, "sid") || sameName(name, "referer");
}

}  // namespace

DocumentLoader::DocumentLoader(base::local::ILocalCache* cacheManager, const std::string& sessionServer)
    : _cache(cacheManager), _sessionServer(sessionServer) {
    _sessionOrigin = RedirectPolicy::originOf(sessionServer);
}

DocumentLoader::~DocumentLoader() = default;

std::optional<std::string> DocumentLoader::addressRefusal(const std::string& url) {
    const auto parsed = HttpUrl::parse(url);
    if (!parsed) return "only http and https addresses are loaded";
    // Decoding comes before the segment test so that "%2e%2e" is seen as "..".
    const auto path = base::utils::URLHelper::decodeComponent(parsed->path);
    if (!path) return "malformed escape in the address";
    // A segment is read as a server would: decoded, with either slash as a separator.
    const std::string_view text(*path);
    // For "/a/.." the segments are "", "a" and "..", and the last is refused. Because end is
    // clamped to the size, from passes the size after the final segment and the loop stops.
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find_first_of("/\\", from), text.size());
        if (text.substr(from, end - from) == "..") return "a path segment climbs out with '..'";
        from = end + 1;
    }
    static const std::regex ownScheme("[A-Za-z][A-Za-z0-9+.-]*:[/\\\\]{2}");
    if (std::regex_search(*path, ownScheme)) return "the file carries an address of its own scheme";
    return std::nullopt;
}

void DocumentLoader::load(platform::http::HttpRequest request) {
    // Set before the tests, so url() also names an address that was refused.
    _url = request.url;
    close();
    if (auto refusal = addressRefusal(request.url)) {
        refuse(*refusal);
        return;
    }
    // Without a session origin every address counts as elsewhere, so the session headers are
    // removed for all of them.
    if (!_sessionOrigin || RedirectPolicy::originOf(request.url) != _sessionOrigin) {
        // Elsewhere than the session server, an inner address only when the server has one.
        if (auto inner = RedirectPolicy::innerAddressRefusal(_sessionServer, request.url)) {
            refuse("address refused: " + *inner);
            return;
        }
        std::erase_if(request.headers, [](const auto& header) { return sessionHeader(header.first); });
    }
    if (!_cache) {
        Loader::load(std::move(request));
        return;
    }
    if (auto bytes = _cache->get(request.url)) {
        decode(std::move(*bytes), request.url);
        return;
    }
    // Copied because request is moved into fetch() while the callback still needs the cache key.
    std::string url = request.url;
    fetch(std::move(request),
          [this, url = std::move(url)](const platform::http::HttpResponse& response) { downloaded(url, response); });
}

void DocumentLoader::downloaded(const std::string& url, const platform::http::HttpResponse& response) {
    if (auto refusal = refusalOf(response)) {
        LoadErrorEvent e(refusal->type, refusal->text, refusal->httpStatus);
        (void)fire(e);
        return;
    }
    base::local::ILocalCache::Bytes bytes(response.body.begin(), response.body.end());
    // Written before decoding, because decode() takes the bytes over.
    if (_cache) _cache->write(url, bytes);
    decode(std::move(bytes), url);
}

void DocumentLoader::refuse(const std::string& text) {
    platform::events::EventDispatcher& target = _cache ? static_cast<EventDispatcher&>(*this) : contentLoaderInfo();
    failLater(target, LoadErrorEvent::IO_ERROR, text);
}

void DocumentLoader::unload() {
    Loader::unload();
    _url.reset();
    // The session origin stays, so a later load still keeps the session headers from other
    // origins.
    _cache = nullptr;
    base::events::Events::removeAllListeners(this);
}

}  // namespace core::sync::module::documents
