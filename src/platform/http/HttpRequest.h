#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/HttpSettings.h"

namespace platform::http {

enum class HttpMethod { Get, Post };

// What to send. A POST without a content type goes out as
// application/x-www-form-urlencoded, as the classic runtimes do for a posted text body.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType;
    // Time-outs, size cap and trust for this request; the client's defaults when absent.
    std::optional<HttpSettings> settings;

    static HttpRequest get(std::string url) {
        HttpRequest r;
        r.url = std::move(url);
        return r;
    }
    static HttpRequest post(std::string url, std::string body, std::string contentType = {}) {
        HttpRequest r;
        r.method = HttpMethod::Post;
        r.url = std::move(url);
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
};

}  // namespace platform::http
