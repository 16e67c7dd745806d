#include "platform/http/HttpClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/http/RedirectPolicy.h"
#include "platform/runtime/Deadline.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace platform::http {

using runtime::Runtime;

std::string_view toString(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None: return "none";
        case HttpFailure::Invalid: return "invalid request";
        case HttpFailure::Transport: return "transport failure";
        case HttpFailure::Timeout: return "time-out";
        case HttpFailure::Security: return "security failure";
        case HttpFailure::TooLarge: return "answer too large";
    }
    return "unknown";
}

namespace {

// Redirects followed for one request, as curl's own default.
constexpr int kMaxRedirects = 10;

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpFailure failureOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CRL_BADFILE:
            return HttpFailure::Security;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpFailure::Invalid;
        default:
            return HttpFailure::Transport;
    }
}

// A header that would split the request (CR or LF anywhere, or a name that is not a token).
bool headerIsSafe(const std::string& name, const std::string& value) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c <= ' ' || c >= 0x7f || c == ':') return false;
    for (unsigned char c : value)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

}  // namespace

struct HttpClient::Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;  // set while the easy handle is in the multi handle
    curl_slist* headers = nullptr;
    curl_slist* resolved = nullptr;  // the settings' answer for the hop at hand
    HttpRequest request;  // as sent on the hop at hand
    std::string firstUrl;  // as the caller gave it
    int redirects = 0;
    HttpSettings settings;
    HttpHandlers handlers;
    std::string received;
    bool connected = false;
    std::string firstAddress;  // the address the first hop connected to
    std::string refused;       // why a redirected hop's connection was refused
    bool tooLarge = false;
    bool progressQueued = false;
    char error[CURL_ERROR_SIZE] = {};
    runtime::Handle connectDeadline;
    // The whole exchange; it holds the runtime's busy token.
    runtime::Deadline deadline;
    runtime::Handle later;

    ~Transfer() {
        if (multi) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
        if (resolved) curl_slist_free_all(resolved);
    }
};

struct HttpClient::Watch {
    Watch(asio::io_context& io, int fd) : descriptor(io), fd(fd) {}
    asio::posix::stream_descriptor descriptor;
    int fd;
    int want = 0;
    bool reading = false;
    bool writing = false;
    bool gone = false;
};

struct HttpClient::CurlTimer {
    explicit CurlTimer(asio::io_context& io) : timer(io) {}
    asio::steady_timer timer;
};

// The C callbacks that curl calls; each hands over to the client and never reaches a caller's
// callback (those run from dispatch(), once curl has returned).
struct HttpClient::Glue {
    static int socket(CURL*, curl_socket_t fd, int what, void* userp, void*) {
        auto* self = static_cast<HttpClient*>(userp);
        if (what == CURL_POLL_REMOVE)
            self->unwatch(fd);
        else
            self->watch(fd, what);
        return 0;
    }

    static int timer(CURLM*, long timeoutMs, void* userp) {
        auto* self = static_cast<HttpClient*>(userp);
        auto& timer = self->_timer->timer;
        if (timeoutMs < 0) {
            timer.cancel();
            return 0;
        }
        // curl's own timers (retries, its internal time-outs) run on real time; the time-outs
        // that callers see run on the runtime's clock.
        timer.expires_after(std::chrono::milliseconds(timeoutMs));
        timer.async_wait([self](const std::error_code& ec) {
            if (!ec) self->socketAction(CURL_SOCKET_TIMEOUT, 0);
        });
        return 0;
    }

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* userp) {
        auto* t = static_cast<Transfer*>(userp);
        const std::size_t n = size * count;
        if (t->received.size() + n > t->settings.maxResponseBytes) {
            t->tooLarge = true;
            return 0;  // curl aborts the transfer
        }
        t->received.append(data, n);
        if (!t->progressQueued && t->handlers.progress) {
            t->progressQueued = true;
            HttpClient::get()._progressed.push_back(t->id);
        }
        return n;
    }

    // Called once the connection (with its TLS handshake) is ready, new or reused.
    // A redirected hop is weighed again by the address it connected to: a name may resolve to an
    // inner address that its text does not show.
    static int prereq(void* userp, char* primaryIp, char*, int, int) {
        auto* t = static_cast<Transfer*>(userp);
        t->connected = true;
        const std::string address = primaryIp ? primaryIp : "";
        if (t->redirects == 0) {
            t->firstAddress = address;
        } else if (auto why = RedirectPolicy::connectedRefusal(t->firstUrl, t->firstAddress, address)) {
            t->refused = *why;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    static int closeSocket(void* userp, curl_socket_t fd) {
        static_cast<HttpClient*>(userp)->unwatch(fd);
        return ::close(fd);
    }
};

HttpClient& HttpClient::get() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    // The runtime must outlive the client: asking for it first makes it so.
    auto& io = Runtime::get().io();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _timer = std::make_unique<CurlTimer>(io);
    _multi = curl_multi_init();
    curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, &Glue::socket);
    curl_multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, &Glue::timer);
    curl_multi_setopt(_multi, CURLMOPT_TIMERDATA, this);
}

HttpClient::~HttpClient() {
    _transfers.clear();
    curl_multi_cleanup(_multi);
    for (auto& [fd, w] : _watches) {
        std::error_code ec;
        w->gone = true;
        w->descriptor.cancel(ec);
        w->descriptor.release();
    }
    _watches.clear();
    _timer->timer.cancel();
}

HttpClient::Transfer* HttpClient::find(std::uint64_t id) const {
    auto it = _transfers.find(id);
    return it == _transfers.end() ? nullptr : it->second.get();
}

HttpTransfer HttpClient::send(HttpRequest request, HttpHandlers handlers) {
    auto owned = std::make_unique<Transfer>();
    Transfer& t = *owned;
    t.id = ++_nextId;
    t.settings = request.settings.value_or(_defaults);
    t.request = std::move(request);
    t.handlers = std::move(handlers);
    const std::uint64_t id = t.id;
    _transfers.emplace(id, std::move(owned));
    const auto totalMs = t.settings.totalTimeoutMs;
    t.deadline.start(totalMs, [this, id, totalMs] {
        HttpResponse r;
        r.failure = HttpFailure::Timeout;
        r.error = "no complete answer within " + std::to_string(totalMs) + " ms";
        finish(id, std::move(r));
    });

    for (const auto& [name, value] : t.request.headers) {
        if (!headerIsSafe(name, value)) {
            failLater(t, HttpFailure::Invalid, "invalid request header '" + name + "'");
            return HttpTransfer(id);
        }
    }
    if (!headerIsSafe("Content-Type", t.request.contentType)) {
        failLater(t, HttpFailure::Invalid, "invalid content type");
        return HttpTransfer(id);
    }

    t.easy = curl_easy_init();
    if (!t.easy) {
        failLater(t, HttpFailure::Transport, "could not create a transfer");
        return HttpTransfer(id);
    }
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are weighed here, one hop at a time (see onRedirect).
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    if (!t.settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.settings.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.settings.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.settings.totalTimeoutMs));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.settings.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Glue::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Glue::prereq);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Glue::closeSocket);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
    t.firstUrl = t.request.url;
    applyRequest(t);

    if (curl_multi_add_handle(_multi, e) != CURLM_OK) {
        failLater(t, HttpFailure::Transport, "could not start the transfer");
        return HttpTransfer(id);
    }
    t.multi = _multi;

    t.connectDeadline = Runtime::get().setTimeout(t.settings.connectTimeoutMs, [this, id] { onConnectDeadline(id); });
    return HttpTransfer(id);
}

void HttpClient::applyRequest(Transfer& t) {
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
    for (const auto& [name, value] : t.request.headers)
        t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    if (!t.request.contentType.empty())
        t.headers = curl_slist_append(t.headers, ("Content-Type: " + t.request.contentType).c_str());
    // No "Expect: 100-continue" pause before larger bodies.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    if (t.settings.resolve) {
        if (t.resolved) curl_slist_free_all(t.resolved);
        t.resolved = nullptr;
        std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
        char* host = nullptr;
        char* port = nullptr;
        if (u && curl_url_set(u.get(), CURLUPART_URL, t.request.url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            const std::string at = std::string(host) + ":" + port;
            const std::string address = t.settings.resolve(host, std::atoi(port));
            t.resolved = curl_slist_append(t.resolved, ("-" + at).c_str());
            if (!address.empty()) t.resolved = curl_slist_append(t.resolved, (at + ":" + address).c_str());
        }
        curl_free(host);
        curl_free(port);
        curl_easy_setopt(e, CURLOPT_RESOLVE, t.resolved);
    }
    if (t.request.method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
}

bool HttpClient::onRedirect(Transfer& t, long status) {
    char* location = nullptr;
    if (!isRedirect(status) || curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
        return false;
    const std::string target(location);
    HttpResponse r;
    r.status = static_cast<int>(status);
    if (++t.redirects > kMaxRedirects) {
        r.failure = HttpFailure::Transport;
        r.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
        finish(t.id, std::move(r));
        return true;
    }
    if (auto why = RedirectPolicy::refusal(t.firstUrl, target)) {
        r.failure = HttpFailure::Security;
        r.error = "redirect refused: " + *why;
        finish(t.id, std::move(r));
        return true;
    }
    // As browsers and curl do: 303, and 301 or 302 after a POST, go on as a GET without the
    // body; 307 and 308 repeat the request as it was.
    if (status == 303 || ((status == 301 || status == 302) && t.request.method == HttpMethod::Post)) {
        t.request.method = HttpMethod::Get;
        t.request.body.clear();
        t.request.contentType.clear();
    }
    t.request.url = target;
    t.received.clear();
    t.tooLarge = false;
    curl_multi_remove_handle(_multi, t.easy);
    t.multi = nullptr;
    applyRequest(t);
    if (curl_multi_add_handle(_multi, t.easy) != CURLM_OK) {
        HttpResponse failed;
        failed.failure = HttpFailure::Transport;
        failed.error = "could not follow the redirect";
        finish(t.id, std::move(failed));
        return true;
    }
    t.multi = _multi;
    return true;
}

void HttpClient::onConnectDeadline(std::uint64_t id) {
    Transfer* t = find(id);
    if (!t || t->connected) return;
    HttpResponse r;
    r.failure = HttpFailure::Timeout;
    r.error = "no connection within " + std::to_string(t->settings.connectTimeoutMs) + " ms";
    finish(id, std::move(r));
}

void HttpClient::failLater(Transfer& t, HttpFailure failure, std::string error) {
    const std::uint64_t id = t.id;
    t.later = Runtime::get().setTimeout(0, [this, id, failure, error = std::move(error)] {
        HttpResponse r;
        r.failure = failure;
        r.error = error;
        finish(id, std::move(r));
    });
}

void HttpClient::cancel(std::uint64_t id) { _transfers.erase(id); }

void HttpClient::finish(std::uint64_t id, HttpResponse response) {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    _transfers.erase(it);
    auto complete = std::move(t->handlers.complete);
    t.reset();  // detaches from curl, stops the time-outs and releases the busy token
    if (complete) complete(response);
}

void HttpClient::finishFromCurl(std::uint64_t id, int curlCode) {
    Transfer* t = find(id);
    if (!t) return;
    const auto code = static_cast<CURLcode>(curlCode);
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    if (code == CURLE_OK && onRedirect(*t, status)) return;
    if (!t->refused.empty()) {
        r.failure = HttpFailure::Security;
        r.error = "redirect refused: " + t->refused;
    } else if (code == CURLE_OK) {
        char* type = nullptr;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
        r.body = std::move(t->received);
    } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.failure = HttpFailure::TooLarge;
        r.error = "answer larger than " + std::to_string(t->settings.maxResponseBytes) + " bytes";
    } else {
        r.failure = failureOf(code);
        r.error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(code));
        if (r.failure == HttpFailure::Timeout && !t->connected)
            r.error = "no connection within " + std::to_string(t->settings.connectTimeoutMs) + " ms";
    }
    finish(id, std::move(r));
}

void HttpClient::watch(int fd, int what) {
    auto& slot = _watches[fd];
    if (!slot) {
        slot = std::make_shared<Watch>(Runtime::get().io(), fd);
        std::error_code ec;
        slot->descriptor.assign(fd, ec);
        if (ec) {
            runtime::log(runtime::LogLevel::Error, "HttpClient",
                         "cannot watch socket " + std::to_string(fd) + ": " + ec.message());
            _watches.erase(fd);
            return;
        }
    }
    slot->want = what;
    arm(slot);
}

void HttpClient::unwatch(int fd) {
    auto it = _watches.find(fd);
    if (it == _watches.end()) return;
    auto w = std::move(it->second);
    _watches.erase(it);
    w->gone = true;
    std::error_code ec;
    w->descriptor.cancel(ec);
    w->descriptor.release();  // the socket stays curl's to close
}

void HttpClient::arm(const std::shared_ptr<Watch>& w) {
    using Descriptor = asio::posix::stream_descriptor;
    auto start = [this, &w](int poll, bool Watch::*pending, Descriptor::wait_type type, int event) {
        if (!(w->want & poll) || (*w).*pending) return;
        (*w).*pending = true;
        w->descriptor.async_wait(type, [this, w, poll, pending, event](const std::error_code& ec) {
            (*w).*pending = false;
            if (ec || w->gone || !(w->want & poll)) return;
            socketAction(w->fd, event);
            if (!w->gone) arm(w);
        });
    };
    start(CURL_POLL_IN, &Watch::reading, Descriptor::wait_read, CURL_CSELECT_IN);
    start(CURL_POLL_OUT, &Watch::writing, Descriptor::wait_write, CURL_CSELECT_OUT);
}

void HttpClient::socketAction(int fd, int events) {
    int running = 0;
    curl_multi_socket_action(_multi, fd, events, &running);
    dispatch();
}

void HttpClient::dispatch() {
    std::vector<std::pair<std::uint64_t, CURLcode>> done;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(_multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
        if (t) done.emplace_back(t->id, m->data.result);
    }
    std::vector<std::uint64_t> progressed;
    progressed.swap(_progressed);
    // Callers may cancel or start exchanges from their callbacks: look every id up again.
    for (std::uint64_t id : progressed) {
        Transfer* t = find(id);
        if (!t) continue;
        t->progressQueued = false;
        curl_off_t total = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        auto progress = t->handlers.progress;
        if (progress) progress(t->received.size(), total > 0 ? static_cast<std::uint64_t>(total) : 0);
    }
    for (auto [id, code] : done) finishFromCurl(id, code);
}

HttpTransfer& HttpTransfer::operator=(HttpTransfer&& other) noexcept {
    if (this != &other) {
        cancel();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void HttpTransfer::cancel() {
    if (_id) HttpClient::get().cancel(_id);
    _id = 0;
}

bool HttpTransfer::active() const { return _id && HttpClient::get().isActive(_id); }

}  // namespace platform::http
