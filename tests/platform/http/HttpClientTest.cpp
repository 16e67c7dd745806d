#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/http/LoopbackServer.h"
#include "platform/http/RawServer.h"
#include "platform/http/TestCertificate.h"
#include "support/Loop.h"

using namespace platform::http;
using kel::test::LoopbackServer;
using kel::test::RawServer;
using kel::test::runUntil;

namespace {

// One exchange, run on the loop until it ends (or the deadline, which fails the test).
struct Exchange {
    std::optional<HttpResponse> response;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    HttpTransfer transfer;

    void start(HttpRequest request) {
        transfer = HttpClient::get().send(std::move(request),
                                          {[this](const HttpResponse& r) { response = r; },
                                           [this](std::uint64_t l, std::uint64_t t) { progress.emplace_back(l, t); }});
    }
    const HttpResponse& run(HttpRequest request, std::int64_t timeoutMs = 120000) {
        start(std::move(request));
        EXPECT_TRUE(runUntil([this] { return response.has_value(); }, timeoutMs));
        if (!response) response = HttpResponse{HttpFailure::Transport, "test deadline", 0, {}, {}};
        return *response;
    }
};

std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kel-http-test-" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// The proxy variables of the environment for one scope: `http_proxy` set, the bypass lists
// cleared, all put back at the end.
class ScopedProxy {
public:
    explicit ScopedProxy(const std::string& proxy) {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            _before.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("http_proxy", proxy.c_str(), 1);
    }
    ~ScopedProxy() {
        for (std::size_t i = 0; i < _before.size(); ++i) {
            if (_before[i])
                ::setenv(kNames[i], _before[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "no_proxy", "NO_PROXY"};
    std::vector<std::optional<std::string>> _before;
};

}  // namespace

TEST(HttpClient, SendsMethodHeadersAndBodyAsGiven) {
    struct Seen {
        std::string method, path, amzDate, contentType, body;
    };
    std::mutex m;
    Seen seen;
    LoopbackServer server;
    auto record = [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        seen = {req.method, req.path, req.get_header_value("x-amz-date"), req.get_header_value("Content-Type"),
                req.body};
        res.set_content("answer to " + req.method, "text/xml; charset=utf-8");
    };
    server->Get("/mod/kel/uapi/getversion", record);
    server->Post("/application/uapi.asmx/Auth", record);
    server.start();

    struct Case {
        HttpRequest request;
        Seen expected;
    };
    const std::string xml = "<Authentication>\n  <Login>a&amp;b</Login>\n</Authentication>";
    HttpRequest get = HttpRequest::get(server.url() + "/mod/kel/uapi/getversion");
    HttpRequest form = HttpRequest::post(server.url() + "/application/uapi.asmx/Auth", xml);
    form.headers = {{"x-amz-date", "date"}};
    HttpRequest asXml = HttpRequest::post(server.url() + "/application/uapi.asmx/Auth", xml, "text/xml");
    asXml.headers = {{"x-amz-date", "date"}};
    const Case cases[] = {
        {get, {"GET", "/mod/kel/uapi/getversion", "", "", ""}},
        {form, {"POST", "/application/uapi.asmx/Auth", "date", "application/x-www-form-urlencoded", xml}},
        {asXml, {"POST", "/application/uapi.asmx/Auth", "date", "text/xml", xml}},
    };
    for (const auto& c : cases) {
        Exchange x;
        const HttpResponse& r = x.run(c.request);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.text(), "answer to " + c.expected.method);
        EXPECT_EQ(r.contentType, "text/xml; charset=utf-8");
        std::lock_guard lock(m);
        EXPECT_EQ(seen.method, c.expected.method);
        EXPECT_EQ(seen.path, c.expected.path);
        EXPECT_EQ(seen.amzDate, c.expected.amzDate);
        EXPECT_EQ(seen.contentType, c.expected.contentType);
        EXPECT_EQ(seen.body, c.expected.body);
    }
}

TEST(HttpClient, ServerErrorIsAnAnswerWithItsStatus) {
    LoopbackServer server;
    server->Post("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("boom", "text/plain");
    });
    server.start();
    Exchange x;
    // By name: the name is resolved off the loop.
    const std::string byName = "http://localhost:" + server.url().substr(server.url().rfind(':') + 1);
    const HttpResponse& r = x.run(HttpRequest::post(byName + "/fail", "x"));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.text(), "boom");
}

TEST(HttpClient, ByteAnswerArrivesWholeWithProgress) {
    std::string payload(200000, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7 % 256);
    LoopbackServer server;
    server->Get("/bytes", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(payload, "application/octet-stream");
    });
    server.start();
    Exchange x;
    const HttpResponse& r = x.run(HttpRequest::get(server.url() + "/bytes"));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.bytes().size(), payload.size());
    EXPECT_EQ(r.body, payload);
    ASSERT_FALSE(x.progress.empty());
    EXPECT_EQ(x.progress.back().first, payload.size());
    EXPECT_EQ(x.progress.back().second, payload.size());
}

TEST(HttpClient, AnswersBeyondTheCapAreRefused) {
    const std::string big(5000, 'x');
    LoopbackServer server;
    server->Get("/sized", [&](const httplib::Request&, httplib::Response& res) { res.set_content(big, "text/plain"); });
    server->Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](std::size_t, httplib::DataSink& sink) {
            for (int i = 0; i < 5; ++i) sink.write(big.data(), 1000);
            sink.done();
            return true;
        });
    });
    server.start();
    for (const char* path : {"/sized", "/chunked"}) {
        HttpRequest req = HttpRequest::get(server.url() + path);
        req.settings = HttpSettings{};
        req.settings->maxResponseBytes = 1000;
        Exchange x;
        const HttpResponse& r = x.run(req);
        EXPECT_EQ(r.failure, HttpFailure::TooLarge) << path << ": " << r.error;
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpClient, ServerThatNeverAnswersEndsInATimeout) {
    RawServer server([&](int fd, const std::atomic<bool>& stopping) {
        RawServer::readHead(fd, stopping);
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    Exchange x;
    const auto start = platform::runtime::getTimer();
    const HttpResponse& r = x.run(HttpRequest::post("http://127.0.0.1:" + std::to_string(server.port()) + "/x", "a"));
    EXPECT_EQ(r.failure, HttpFailure::Timeout) << r.error;
    EXPECT_GE(platform::runtime::getTimer() - start, HttpSettings::kDefaultTotalTimeoutMs);
    EXPECT_EQ(HttpClient::get().activeCount(), 0u);
}

TEST(HttpClient, HandshakeThatNeverEndsIsAConnectTimeout) {
    RawServer server([&](int fd, const std::atomic<bool>& stopping) {
        RawServer::readHead(fd, stopping);  // swallows the TLS hello, answers nothing
    });
    Exchange x;
    const auto start = platform::runtime::getTimer();
    const HttpResponse& r = x.run(HttpRequest::get("https://127.0.0.1:" + std::to_string(server.port()) + "/"));
    EXPECT_EQ(r.failure, HttpFailure::Timeout) << r.error;
    EXPECT_NE(r.error.find("no connection"), std::string::npos) << r.error;
    const auto waited = platform::runtime::getTimer() - start;
    EXPECT_GE(waited, HttpSettings::kDefaultConnectTimeoutMs);
    EXPECT_LT(waited, HttpSettings::kDefaultTotalTimeoutMs);
}

TEST(HttpClient, TransportFailures) {
    RawServer resetting([](int fd, const std::atomic<bool>& stopping) {
        RawServer::readHead(fd, stopping);
        const std::string part = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'a');
        (void)::write(fd, part.data(), part.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RawServer::resetOnClose(fd);
    });
    // A port that was free a moment ago: nothing listens there.
    int closedPort = 0;
    {
        RawServer gone([](int, const std::atomic<bool>&) {});
        closedPort = gone.port();
    }
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(resetting.port()) + "/reset",
                                  "http://127.0.0.1:" + std::to_string(closedPort) + "/refused"}) {
        Exchange x;
        const HttpResponse& r = x.run(HttpRequest::get(url));
        EXPECT_EQ(r.failure, HttpFailure::Transport) << url << ": " << r.error;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(HttpClient, CertificatesAndHostNamesAreVerified) {
    const auto dir = scratch("tls");
    const auto forLoopback = kel::test::TestCertificate::make(dir, "loopback", "IP:127.0.0.1");
    const auto forOtherHost = kel::test::TestCertificate::make(dir, "other", "DNS:kel.test");
    struct Case {
        const char* what;
        const kel::test::TestCertificate& served;
        std::string trusted;  // CA file given to the client; empty for the system's
        HttpFailure expected;
    };
    const Case cases[] = {
        {"self-signed, not trusted", forLoopback, "", HttpFailure::Security},
        {"trusted, for this address", forLoopback, forLoopback.certFile, HttpFailure::None},
        {"trusted, for another host", forOtherHost, forOtherHost.certFile, HttpFailure::Security},
    };
    for (const auto& c : cases) {
        LoopbackServer server(std::make_unique<httplib::SSLServer>(c.served.certFile.c_str(), c.served.keyFile.c_str()));
        server->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
        server.start();
        HttpRequest req = HttpRequest::get(server.url("https") + "/");
        req.settings = HttpSettings{};
        req.settings->caFile = c.trusted;
        Exchange x;
        const HttpResponse& r = x.run(req);
        EXPECT_EQ(r.failure, c.expected) << c.what << ": " << r.error;
        if (c.expected == HttpFailure::None) {
            EXPECT_EQ(r.text(), "secure");
        }
    }
}

TEST(HttpClient, RefusesWhatItCannotSendSafelyAndAnswersLater) {
    struct Case {
        HttpRequest request;
    };
    HttpRequest file = HttpRequest::get("file:///etc/hostname");
    HttpRequest split = HttpRequest::get("http://127.0.0.1:9/");
    split.headers = {{"x-amz-date", "date\r\nInjected: yes"}};
    HttpRequest badName = HttpRequest::get("http://127.0.0.1:9/");
    badName.headers = {{"bad name", "x"}};
    for (auto& req : {file, split, badName}) {
        Exchange x;
        x.start(req);
        EXPECT_FALSE(x.response.has_value()) << "answered from inside send()";
        ASSERT_TRUE(runUntil([&] { return x.response.has_value(); }));
        EXPECT_EQ(x.response->failure, HttpFailure::Invalid) << req.url << ": " << x.response->error;
    }
}

TEST(HttpClient, DestroyingTheTransferCancelsIt) {
    std::atomic<bool> requestSeen{false};
    RawServer* self = nullptr;
    RawServer server([&](int fd, const std::atomic<bool>& stopping) {
        RawServer::readHead(fd, stopping);
        requestSeen = true;
        self->hold(fd, stopping);
    });
    self = &server;
    bool called = false;
    {
        HttpTransfer t = HttpClient::get().send(HttpRequest::get("http://127.0.0.1:" + std::to_string(server.port()) + "/"),
                                                {[&](const HttpResponse&) { called = true; }, {}});
        ASSERT_TRUE(runUntil([&] { return requestSeen.load(); }));
        EXPECT_TRUE(t.active());
    }
    EXPECT_EQ(HttpClient::get().activeCount(), 0u);
    kel::test::advance(HttpSettings::kDefaultTotalTimeoutMs * 2);
    EXPECT_FALSE(called);
    {
        kel::test::RealClock real;
        EXPECT_TRUE(runUntil([&] { return server.peerClosed(); }, 5000));
    }
}

TEST(HttpClient, OwnerMayDropTheTransferFromItsOwnCallback) {
    LoopbackServer server;
    server->Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    server.start();
    struct Owner {
        std::unique_ptr<HttpTransfer> transfer;
        int calls = 0;
    } owner;
    owner.transfer = std::make_unique<HttpTransfer>(HttpClient::get().send(
        HttpRequest::get(server.url() + "/"), {[&](const HttpResponse&) {
                                                   ++owner.calls;
                                                   owner.transfer.reset();
                                               },
                                               [&](std::uint64_t, std::uint64_t) { /* progress */ }}));
    ASSERT_TRUE(runUntil([&] { return owner.calls > 0; }));
    kel::test::advance(100);
    EXPECT_EQ(owner.calls, 1);
}

TEST(HttpClient, EnvironmentProxyIsUsed) {
    std::mutex m;
    std::string target;
    LoopbackServer proxy;
    proxy->Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        target = req.target;
        res.set_content("via proxy", "text/plain");
    });
    proxy.start();
    ScopedProxy scoped(proxy.url());
    Exchange x;
    // Nothing listens at this loopback address: only the proxy can answer.
    const HttpResponse& r = x.run(HttpRequest::get("http://127.0.0.2:9/behind"));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.text(), "via proxy");
    std::lock_guard lock(m);
    EXPECT_EQ(target, "http://127.0.0.2:9/behind");
}

TEST(HttpClient, RedirectsAreFollowedOnlyWithinTheOrigin) {
    std::mutex m;
    std::vector<std::string> elsewhere;  // what the other server received
    LoopbackServer other;
    other->Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(m);
        elsewhere.push_back(req.body);
        res.set_content("<APIAuthenticationObject/>", "text/xml");
    });
    other.start();
    LoopbackServer server;
    for (int code : {307, 308}) {
        server->Post("/away" + std::to_string(code), [&, code](const httplib::Request&, httplib::Response& res) {
            res.status = code;
            res.set_header("Location", other.url() + "/steal");
        });
    }
    server->Post("/see-other", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/landing", 303); });
    server->Get("/landing", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("landed by " + req.method + " with '" + req.body + "'", "text/plain");
    });
    server->Post("/again", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo", 307); });
    server->Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("echo " + req.body, "text/plain");
    });
    server->Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 302); });
    server.start();

    struct Case {
        HttpRequest request;
        HttpFailure failure;
        const char* part;  // of the error, or of the answer when it succeeds
    };
    const Case cases[] = {
        {HttpRequest::post(server.url() + "/away307", "<Password>h4sh</Password>"), HttpFailure::Security,
         "leaves the server's origin"},
        {HttpRequest::post(server.url() + "/away308", "<Password>h4sh</Password>"), HttpFailure::Security,
         "leaves the server's origin"},
        {HttpRequest::post(server.url() + "/see-other", "a=1"), HttpFailure::None, "landed by GET with ''"},
        {HttpRequest::post(server.url() + "/again", "a=1"), HttpFailure::None, "echo a=1"},
        {HttpRequest::get(server.url() + "/loop"), HttpFailure::Transport, "more than 10 redirects"},
    };
    for (const auto& c : cases) {
        Exchange x;
        const HttpResponse& r = x.run(c.request);
        EXPECT_EQ(r.failure, c.failure) << c.request.url << ": " << r.error;
        const std::string& said = r.ok() ? r.body : r.error;
        EXPECT_NE(said.find(c.part), std::string::npos) << c.request.url << ": " << said;
    }
    std::lock_guard lock(m);
    EXPECT_TRUE(elsewhere.empty()) << elsewhere.front();
}

TEST(HttpClient, RedirectsThatDropTlsAreRefused) {
    const auto dir = scratch("tls-redirect");
    const auto cert = kel::test::TestCertificate::make(dir, "loopback", "IP:127.0.0.1");
    LoopbackServer plain;
    std::atomic<int> reached{0};
    plain->Post(".*", [&](const httplib::Request&, httplib::Response&) { ++reached; });
    plain.start();
    LoopbackServer secure(std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str()));
    secure->Post("/auth", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 308;
        res.set_header("Location", plain.url() + "/auth");
    });
    secure.start();
    HttpRequest req = HttpRequest::post(secure.url("https") + "/auth", "<Password>h4sh</Password>");
    req.settings = HttpSettings{};
    req.settings->caFile = cert.certFile;
    Exchange x;
    const HttpResponse& r = x.run(req);
    EXPECT_EQ(r.failure, HttpFailure::Security) << r.error;
    EXPECT_NE(r.error.find("drops TLS"), std::string::npos) << r.error;
    EXPECT_EQ(r.status, 308);
    EXPECT_EQ(reached, 0);
}

// Through a proxy the client can name a server that is not on loopback.
TEST(HttpClient, RedirectsTowardsInnerAddressesAreRefused) {
    LoopbackServer proxy;
    std::mutex m;
    std::vector<std::string> targets;
    proxy->Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(m);
            targets.push_back(req.target);
        }
        if (req.target == "http://kel.test/ok") return res.set_content("followed", "text/plain");
        res.status = 307;
        res.set_header("Location", req.target == "http://kel.test/decimal"  ? "http://2130706433/admin"
                                   : req.target == "http://kel.test/metadata" ? "http://169.254.169.254/latest/"
                                                                               : "http://kel.test/ok");
    });
    proxy.start();
    ScopedProxy scoped(proxy.url());
    struct Case {
        const char* path;
        const char* part;
    };
    for (const Case& c : {Case{"/decimal", "loopback address"}, Case{"/metadata", "link-local address"},
                          Case{"/same", "followed"}}) {
        Exchange x;
        const HttpResponse& r = x.run(HttpRequest::get(std::string("http://kel.test") + c.path));
        const std::string& said = r.ok() ? r.body : r.error;
        EXPECT_NE(said.find(c.part), std::string::npos) << c.path << ": " << said;
    }
    std::lock_guard lock(m);
    EXPECT_EQ(targets, (std::vector<std::string>{"http://kel.test/decimal", "http://kel.test/metadata",
                                                 "http://kel.test/same", "http://kel.test/ok"}));
}

// A name resolves to what it likes: a redirect within the origin whose hop reaches another,
// inner address is refused before anything is sent to it.
TEST(HttpClient, aRedirectedHopIsWeighedByTheAddressItReached) {
    LoopbackServer outer;
    outer->Post("/start", [](const httplib::Request&, httplib::Response& res) {
        res.status = 307;
        res.set_header("Location", "/inner");
        res.set_header("Connection", "close");
    });
    outer->Post("/inner",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("outer", "text/plain"); });
    outer.start();
    const int port = std::stoi(outer.url().substr(outer.url().rfind(':') + 1));
    // Another server at the same port of another loopback address.
    std::atomic<int> reached{0};
    httplib::Server inner;
    inner.Post("/inner", [&](const httplib::Request&, httplib::Response& res) {
        ++reached;
        res.set_content("inner", "text/plain");
    });
    ASSERT_TRUE(inner.bind_to_port("127.0.0.2", port));
    std::thread serving([&] { inner.listen_after_bind(); });
    while (!inner.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    for (const char* second : {"127.0.0.2", "127.0.0.1"}) {
        SCOPED_TRACE(second);
        int hops = 0;
        HttpRequest req = HttpRequest::post("http://kel.example.org:" + std::to_string(port) + "/start",
                                            "<Password>h4sh</Password>");
        req.settings = HttpSettings{};
        req.settings->resolve = [&, second](const std::string& host, int) {
            EXPECT_EQ(host, "kel.example.org");
            return std::string(hops++ == 0 ? "127.0.0.1" : second);
        };
        Exchange x;
        const HttpResponse& r = x.run(req);
        if (std::string(second) == "127.0.0.2") {
            EXPECT_EQ(r.failure, HttpFailure::Security) << r.error;
            EXPECT_EQ(r.error, "redirect refused: it connected to a loopback address (127.0.0.2)");
        } else {
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.text(), "outer");
        }
        EXPECT_EQ(hops, 2);
    }
    EXPECT_EQ(reached, 0);
    inner.stop();
    serving.join();
}
