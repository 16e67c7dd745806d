#include "platform/http/HttpUrl.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace platform::http {

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::optional<std::string> part(CURLU* u, CURLUPart what) {
    char* text = nullptr;
    if (curl_url_get(u, what, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::optional<HttpUrl> HttpUrl::parse(std::string_view url) {
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u) return std::nullopt;
    const std::string text(url);
    // As written: curl would otherwise resolve "../" before anyone could look at it.
    if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_PATH_AS_IS | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    HttpUrl r;
    r.scheme = lower(part(u.get(), CURLUPART_SCHEME).value_or(""));
    if (r.scheme != "http" && r.scheme != "https") return std::nullopt;
    r.host = lower(part(u.get(), CURLUPART_HOST).value_or(""));
    if (r.host.empty()) return std::nullopt;
    r.path = part(u.get(), CURLUPART_PATH).value_or("/");
    return r;
}

}  // namespace platform::http
