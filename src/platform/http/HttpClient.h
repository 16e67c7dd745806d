#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"
#include "platform/http/HttpSettings.h"
#include "platform/http/HttpTransfer.h"

namespace platform::http {

// Callbacks of one exchange. `complete` runs exactly once unless the transfer is cancelled
// first; `progress` may run any number of times before it. Neither runs from inside send().
struct HttpHandlers {
    std::function<void(const HttpResponse&)> complete;
    std::function<void(std::uint64_t loaded, std::uint64_t total)> progress;  // total 0: unknown
};

// The HTTP client of the application: libcurl's multi-socket interface driven by the runtime's
// asio loop, so no call blocks the loop (names are resolved on curl's resolver threads).
// Certificates and host names are always verified; the proxy variables of the environment
// apply; only http and https are spoken. Redirects are followed (ten at most) only as
// RedirectPolicy allows: within the request's origin, never dropping TLS, never towards a
// loopback, private or link-local address unless the server has one, which a redirected hop is
// weighed against again by the address it connected to (RedirectPolicy::connectedRefusal). Any
// other redirect ends the exchange as a Security failure that says why, so that nothing sent to
// one server (a password in a posted body) reaches another.
//
// The time-outs run on the runtime's clock, so they also work on the virtual clock of tests;
// each exchange holds a Runtime::busy() token while it waits, giving the peer real time.
class HttpClient {
public:
    static HttpClient& get();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    [[nodiscard]] HttpTransfer send(HttpRequest request, HttpHandlers handlers);

    [[nodiscard]] const HttpSettings& defaults() const { return _defaults; }
    void setDefaults(HttpSettings settings) { _defaults = std::move(settings); }

    [[nodiscard]] std::size_t activeCount() const { return _transfers.size(); }

private:
    friend class HttpTransfer;
    struct Transfer;
    struct Watch;

    HttpClient();
    ~HttpClient();

    void cancel(std::uint64_t id);
    [[nodiscard]] bool isActive(std::uint64_t id) const { return _transfers.count(id) != 0; }
    [[nodiscard]] Transfer* find(std::uint64_t id) const;

    // Ends an exchange: detaches it from curl, then hands the response to its owner.
    void finish(std::uint64_t id, HttpResponse response);
    void finishFromCurl(std::uint64_t id, int curlCode);
    void failLater(Transfer& t, HttpFailure failure, std::string error);
    void onConnectDeadline(std::uint64_t id);
    // The URL, method, headers and body of the hop at hand, on the transfer's curl handle.
    static void applyRequest(Transfer& t);
    // A redirect answer: followed, or the exchange ended; false when the answer is no redirect.
    bool onRedirect(Transfer& t, long status);

    // curl's callbacks, in the source file.
    struct Glue;
    friend struct Glue;
    void watch(int fd, int what);
    void unwatch(int fd);
    void arm(const std::shared_ptr<Watch>& w);
    void socketAction(int fd, int events);
    // What curl finished and what made progress, delivered once curl has returned.
    void dispatch();

    void* _multi = nullptr;
    HttpSettings _defaults;
    std::uint64_t _nextId = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> _transfers;
    std::unordered_map<int, std::shared_ptr<Watch>> _watches;
    std::vector<std::uint64_t> _progressed;
    struct CurlTimer;
    std::unique_ptr<CurlTimer> _timer;
};

}  // namespace platform::http
