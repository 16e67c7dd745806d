/*
 * Runs the simulator's HTTP servers and ties them to the backend and the optional media server.
 * start() brings up media, backend, main server and site roots in that order, and stop() takes the
 * servers down. Requests arrive on connection threads in serve(), which hands control paths to
 * control(), applies a waiting fault or lets the backend or the maker pages answer, and then
 * records the request. Those threads share the faults, the journal and their counters under
 * _mutex, and reach the media server through work posted to the runtime.
 */
#include "kel-sim/KelSim.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>

#include "kel-sim/GuardedServer.h"
#include "kel-sim/MediaControl.h"
#include "kel-sim/MediaDocControl.h"
#include "kel-sim/MediaServer.h"
#include "kel-sim/RecordedStreams.h"
#include "kel-sim/PresenterControl.h"
#include "kel-sim/ScreenSharing.h"
#include "kel-sim/SeedChange.h"
#include "platform/runtime/Runtime.h"

namespace kelsim {

namespace {

constexpr std::size_t kMaxBody = 1 << 20;
constexpr const char* kControl = "/_sim/";

bool loopback(const std::string& addr) { return addr.rfind("127.", 0) == 0 || addr == "::1" || addr == "::ffff:127.0.0.1"; }

}  // namespace

KelSim::KelSim() : KelSim(Options()) {}

KelSim::KelSim(Options options) : _options(std::move(options)) {}

KelSim::~KelSim() { stop(); }

bool KelSim::start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // _server doubles as the mark of a running simulator; stop() goes by it as well.
    if (_server) return fail("already started");
    std::optional<Seed> seed = std::move(_options.seed);
    if (!seed) {
        std::string why;
        seed = Seed::load(_options.dataFile.empty() ? Seed::defaultPath() : _options.dataFile, std::time(nullptr), &why);
        if (!seed) return fail(why);
    }
    if (_options.serveMedia) {
        const std::string where = _options.mediaHost + ":" + std::to_string(_options.mediaPort);
        // Tested before the cast to 16 bits, which would turn 70000 into 4464 and bind another
        // port.
        if (_options.mediaPort < 0 || _options.mediaPort > 65535) return fail("bad RTMP port in " + where);
        // Gets the seed before it is moved into the backend further down; in the other order the
        // media server would be built from a moved-from seed.
        _media = std::make_unique<MediaServer>(*seed);
        _media->setSlotDelay(_options.streamSlotDelayMs);
        auto bound = _media->listen(_options.mediaHost, static_cast<std::uint16_t>(_options.mediaPort));
        if (!bound) {
            _media.reset();
            return fail("cannot listen for RTMP on " + where);
        }
        _options.mediaPort = *bound;
        _mediaGuard = platform::events::Guard(_media.get());
        _screenSharing = std::make_unique<ScreenSharing>();
        ScreenSharing::Options kss;
        kss.host = _options.mediaHost;
        if (!_screenSharing->listen(kss)) {
            _screenSharing.reset();
            _media.reset();
            return fail("cannot listen for screen sharing on " + _options.mediaHost);
        }
        _media->setScreenSharing(_screenSharing.get());
        _options.screenSharingPorts = ScreenSharing::portList(_screenSharing->rtmpPorts());
        _options.rfbPorts = ScreenSharing::portList(_screenSharing->rfbPorts());
    }
    _backend = std::make_unique<Backend>(std::move(*seed), _options.backend);
    const std::string clips = _options.clipsFolder.empty() ? defaultClipsFolder() : _options.clipsFolder;
    _backend->setClipsFolder(clips);
    if (_media) _media->recordedStreams().setFolder(clips);

    // A peer that goes away while its answer is written must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    GuardedServer::Limits limits;
    limits.requestTimeoutMs = _options.requestTimeoutMs;
    limits.maxConnections = _options.maxConnections;
    _server = std::make_unique<GuardedServer>(limits);
    _server->set_payload_max_length(kMaxBody);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    _server->Get(".*", handler);
    _server->Post(".*", handler);
    _server->Put(".*", handler);
    _server->Delete(".*", handler);

    if (_options.port == 0) {
        _port = _server->bind_to_any_port(_options.host);
    } else {
        _port = _server->bind_to_port(_options.host, _options.port) ? _options.port : -1;
    }
    if (_port <= 0) {
        _server.reset();
        _screenSharing.reset();
        _media.reset();
        return fail("cannot listen on " + _options.host + ":" + std::to_string(_options.port));
    }
    // Filled in after binding, since with port 0 the real port is known only now, and handed over
    // before the thread starts, so that the first request already finds the addresses.
    Backend::Addresses addr;
    addr.webHost = _options.host + ":" + std::to_string(_port);
    addr.web = "http://" + addr.webHost;
    addr.mediaHost = _options.mediaHost;
    addr.mediaPort = _options.mediaPort;
    addr.screenSharingPorts = _options.screenSharingPorts;
    addr.rfbPorts = _options.rfbPorts;
    _backend->setAddresses(addr);

    _thread = std::thread([this] { _server->serve(); });
    // Waits up to about two seconds (2000 steps of 1 ms) for the accept loop to run, then goes on
    // either way.
    for (int i = 0; i < 2000 && !_server->serving(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The main server is already running here, so a failing site root is undone with stop(), which
    // also ends the roots started before it.
    if (!startSiteRoots(error)) {
        stop();
        return false;
    }
    return true;
}

// Opens one more server for each site root in the options. A root joins _siteRoots once its thread
// has been started; one that fails earlier has no thread yet and is freed with the local
// ServedRoot.
bool KelSim::startSiteRoots(std::string* error) {
    for (const SiteRoot& root : _options.siteRoots) {
        const std::string where = root.host + ":" + std::to_string(root.port);
        if (!_backend->hasSite(root.site)) {
            if (error) *error = "no plug-in site \"" + root.site + "\" in the seed";
            return false;
        }
        GuardedServer::Limits limits;
        limits.requestTimeoutMs = _options.requestTimeoutMs;
        limits.maxConnections = _options.maxConnections;
        ServedRoot served;
        served.server = std::make_unique<GuardedServer>(limits);
        served.server->set_payload_max_length(kMaxBody);
        const std::string site = root.site;
        auto handler = [this, site](const httplib::Request& req, httplib::Response& res) { serve(req, res, site); };
        served.server->Get(".*", handler);
        served.server->Post(".*", handler);
        const int port = root.port == 0 ? served.server->bind_to_any_port(root.host)
                                        : (served.server->bind_to_port(root.host, root.port) ? root.port : -1);
        if (port <= 0) {
            if (error) *error = "cannot listen on " + where;
            return false;
        }
        served.url = "http://" + root.host + ":" + std::to_string(port);
        // The thread gets the server's own address because served is moved into the vector below,
        // while the server on the heap stays where it is.
        GuardedServer* server = served.server.get();
        served.thread = std::thread([server] { server->serve(); });
        for (int i = 0; i < 2000 && !server->serving(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _siteRoots.push_back(std::move(served));
    }
    return true;
}

// Roots are numbered as in the options. With port 0 this is how a caller learns the port chosen.
std::string KelSim::siteRootUrl(std::size_t n) const { return n < _siteRoots.size() ? _siteRoots[n].url : std::string(); }

std::string KelSim::defaultClipsFolder() { return KEL_SIM_CLIPS; }

// The order matters. Handlers held in wait() are released first, because a server's serve() joins
// its connection threads before it returns, and joining a stalled one would hang. The media server
// goes after the HTTP servers, since a handler may use it until its thread has ended. A second
// call finds no _server and returns.
void KelSim::stop() {
    if (!_server) return;
    {
        // Set under the lock, so that a thread in wait() can't test the flag, miss the
        // notification and then sleep on.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (ServedRoot& root : _siteRoots) {
        root.server->halt();
        if (root.thread.joinable()) root.thread.join();
    }
    _siteRoots.clear();
    _server->halt();
    if (_thread.joinable()) _thread.join();
    _server.reset();
    _screenSharing.reset();
    _media.reset();
}

int KelSim::mediaPort() const { return _media ? _media->port() : 0; }

std::string KelSim::url() const { return "http://" + _options.host + ":" + std::to_string(_port); }

void KelSim::addFault(Fault fault) {
    std::lock_guard lock(_mutex);
    _faults.push_back(std::move(fault));
}

void KelSim::clearFaults() {
    {
        std::lock_guard lock(_mutex);
        _faults.clear();
        // A count and not a flag: each waiter compares it with the value it saw on entry, so one
        // clearing frees the stalls now waiting, and later ones wait for the next.
        ++_clearings;
    }
    _wake.notify_all();
}

void KelSim::revokeTokens() { _backend->revokeTokens(); }

std::vector<JournalEntry> KelSim::journal() const {
    std::lock_guard lock(_mutex);
    return {_journal.begin(), _journal.end()};
}

void KelSim::clearJournal() {
    std::lock_guard lock(_mutex);
    _journal.clear();
    ++_journalEpoch;
}

std::uint64_t KelSim::journalEpoch() const {
    std::lock_guard lock(_mutex);
    return _journalEpoch;
}

std::vector<JournalEntry> KelSim::journalOf(const std::string& call) const {
    std::vector<JournalEntry> out;
    std::lock_guard lock(_mutex);
    for (const JournalEntry& e : _journal) {
        // The query is cut off before the tail is compared, so "getversion" finds
        // "/mod/kel/uapi/getversion?a=1". An empty call matches every entry.
        std::string path = e.target.substr(0, e.target.find('?'));
        bool tail = path.size() >= call.size() && path.compare(path.size() - call.size(), call.size(), call) == 0;
        if (e.call == call || tail) out.push_back(e);
    }
    return out;
}

// The oldest matching fault wins, so one for "*" hides those added after it until it is used up.
// With a count of 2, the first hit lowers it to 1 and the second erases the fault; a count of 0 is
// not lowered and the fault stays until cleared. The copy is taken first because the entry may be
// erased.
std::optional<Fault> KelSim::takeFault(const std::string& call, const std::string& path) {
    std::lock_guard lock(_mutex);
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (!it->matches(call, path)) continue;
        Fault f = *it;
        if (it->count > 0 && --it->count == 0) _faults.erase(it);
        return f;
    }
    return std::nullopt;
}

// Holds the calling connection thread. Above 0, ms bounds the wait; at 0 it ends with stop() or,
// if untilCleared is set, with clearFaults(). The lock is released while waiting, so other
// requests go on.
void KelSim::wait(int ms, bool untilCleared) {
    std::unique_lock lock(_mutex);
    std::uint64_t clearings = _clearings;
    auto done = [&] { return _stopping || (untilCleared && _clearings != clearings); };
    if (ms > 0) _wake.wait_for(lock, std::chrono::milliseconds(ms), done);
    else _wake.wait(lock, done);
}

// A request may have read epoch 3, stalled, and ended after clearJournal() made it 4. It is still
// logged, but kept out of the new journal. Beyond the capacity the oldest entries go first.
void KelSim::record(JournalEntry entry, std::uint64_t epoch) {
    if (_options.log) {
        std::string result = entry.status ? std::to_string(entry.status) : std::string("no answer");
        if (!entry.outcome.empty()) result += " " + entry.outcome;
        if (!entry.fault.empty()) result += " (fault " + entry.fault + ")";
        std::fprintf(stderr, "kel-sim: %s %s -> %s\n", entry.method.c_str(),
                     entry.target.substr(0, entry.target.find('?')).c_str(), result.c_str());
    }
    std::lock_guard lock(_mutex);
    if (epoch != _journalEpoch) return;
    _journal.push_back(std::move(entry));
    while (_journal.size() > _options.journalCapacity) _journal.pop_front();
}

void KelSim::serve(const httplib::Request& req, httplib::Response& res, const std::string& site) {
    // Read before anything that can wait, so that record() notices a clearJournal() made during
    // the request.
    const std::uint64_t epoch = journalEpoch();
    // Control paths exist at the main address alone and are taken out before takeFault(): a
    // lasting fault on "*" would otherwise catch the very call meant to clear it. They also stay
    // out of the journal.
    if (site.empty() && req.path.rfind(kControl, 0) == 0) {
        control(req, res);
        return;
    }
    // At a site's root, its paths are those of the site under the main address.
    const std::string path = site.empty() ? req.path : "/" + site + req.path;
    // The maker pages are answered without asking the backend for a route. Of the faults, Drop,
    // Stall and HttpStatus change the answer here.
    if (site.empty() && MakerPages::handles(path)) {
        JournalEntry entry;
        entry.method = req.method;
        entry.target = req.target;
        entry.contentType = req.get_header_value("Content-Type");
        std::optional<Fault> fault = takeFault("", path);
        Backend::Request request{req.method, path, {req.params.begin(), req.params.end()}, {}, {}};
        Backend::Reply reply;
        if (fault && (fault->kind == Fault::Kind::Drop || fault->kind == Fault::Kind::Stall)) {
            if (fault->kind == Fault::Kind::Stall) wait(fault->ms, true);
            entry.fault = Fault::kindName(fault->kind);
            res.status = 200;
            // Announces 64 bytes and delivers none. Returning false makes cpp-httplib give up on
            // the answer, so the client sees a body cut short, and the entry keeps status 0.
            res.set_content_provider(64, "text/xml", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            record(std::move(entry), epoch);
            return;
        }
        if (fault && fault->kind == Fault::Kind::HttpStatus) {
            entry.fault = Fault::kindName(fault->kind);
            reply.status = fault->status;
            reply.contentType = "text/plain";
        } else {
            reply = _maker.handle(request);
        }
        entry.status = reply.status;
        entry.outcome = reply.outcome;
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType.c_str());
        record(std::move(entry), epoch);
        return;
    }
    Backend::Route route = _backend->route(path);
    JournalEntry entry;
    entry.method = req.method;
    entry.target = req.target;
    entry.call = route.kind == Backend::Route::Kind::Api ? route.call : "";
    entry.contentType = req.get_header_value("Content-Type");
    entry.amzDate = req.get_header_value("x-amz-date");
    entry.hasToken = req.has_header("token");
    entry.sID = req.get_header_value("sID");
    entry.referer = req.get_header_value("Referer");
    entry.bodyLength = req.body.size();

    std::optional<Fault> fault;
    // A path the backend has no route for uses up no fault, so a stray request can't spend a count
    // meant for another.
    if (route.kind != Backend::Route::Kind::NotFound) fault = takeFault(entry.call, path);
    if (fault) entry.fault = Fault::kindName(fault->kind);

    Backend::Request request{req.method, path, {req.params.begin(), req.params.end()}, req.body, {}};
    for (const char* name : {"token", "sID"})
        if (req.has_header(name)) request.headers[name] = req.get_header_value(name);
    Backend::Reply reply;
    if (fault) {
        switch (fault->kind) {
        case Fault::Kind::Delay:
            // Passing false means that clearing the faults doesn't cut a delay short; stop() does.
            wait(fault->ms, false);
            reply = _backend->handle(route, request);
            break;
        case Fault::Kind::HttpStatus:
            reply.status = fault->status;
            reply.contentType = "text/plain";
            break;
        case Fault::Kind::Code:
            reply = _backend->refusal(route, fault->code);
            break;
        case Fault::Kind::Body:
            reply.body = fault->body;
            break;
        case Fault::Kind::InvalidToken:
            // The token is revoked first and the request then handled as usual, so the refusal
            // comes from the backend's own token check.
            _backend->revokeTokenIn(req.body);
            reply = _backend->handle(route, request);
            break;
        case Fault::Kind::Stall:
            // The end of the wait brings no proper answer: with ms 5000 the client gets five
            // seconds of silence and then the cut-off body of a drop.
            wait(fault->ms, true);
            [[fallthrough]];
        case Fault::Kind::Drop:
            // Headers go out, then the connection closes before the promised body.
            res.status = 200;
            res.set_content_provider(
                64, "text/xml", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            entry.status = 0;
            record(std::move(entry), epoch);
            return;
        }
    } else {
        reply = _backend->handle(route, request);
    }
    entry.status = reply.status;
    entry.outcome = reply.outcome;
    entry.tokenValid = reply.tokenValid;
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
    record(std::move(entry), epoch);
}

// Callers from other machines are turned away before the method or the name is looked at. Branches
// that fail or have a text of their own return at once; the others fall through to the "OK" at the
// end.
void KelSim::control(const httplib::Request& req, httplib::Response& res) {
    if (!loopback(req.remote_addr)) {
        res.status = 403;
        return;
    }
    if (req.method != "POST") {
        res.status = 405;
        return;
    }
    std::string what = req.path.substr(std::string(kControl).size());
    if (MediaControl::handles(what) || PresenterControl::handles(what) || MediaDocControl::handles(what)) {
        if (!_media) {
            res.status = 404;
            res.set_content("no media server\n", "text/plain");
            return;
        }
        std::string why;
        const std::multimap<std::string, std::string> params(req.params.begin(), req.params.end());
        // Parsed here on the connection thread, so that a mistake can be answered with 400; just
        // the resulting work crosses to the runtime.
        auto work = parseLoopbackControl(what, params, &why);
        if (!work) {
            res.status = 400;
            res.set_content(why + "\n", "text/plain");
            return;
        }
        // The "OK" sent below means that the work was posted, not that it has run.
        platform::runtime::Runtime::get().postFromThread(_mediaGuard, [media = _media.get(), work = std::move(*work)] {
            work(*media);
        });
    } else if (what == "journal") {
        // The media server's calls, read on its own thread: one a line, "USER NAME ARG...", the
        // arguments as their debug texts on one line; `name=` keeps one call.
        if (!_media) {
            res.status = 404;
            res.set_content("no media server\n", "text/plain");
            return;
        }
        // Shared with the posted work, because this handler gives up after five seconds and the
        // work may still run later and set the value.
        auto text = std::make_shared<std::promise<std::string>>();
        std::future<std::string> answer = text->get_future();
        platform::runtime::Runtime::get().postFromThread(
            _mediaGuard, [media = _media.get(), text, name = req.get_param_value("name")] {
                std::string out;
                for (const MediaServer::Call& call : media->journal()) {
                    if (!name.empty() && call.name != name) continue;
                    out += std::to_string(call.user) + " " + call.name;
                    for (const platform::Value& arg : call.args) {
                        std::string one = arg.debugString(3);
                        for (char& c : one)
                            if (c == '\n' || c == '\r') c = ' ';
                        out += " " + one;
                    }
                    out += "\n";
                }
                text->set_value(std::move(out));
            });
        if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            res.status = 503;
            return;
        }
        res.set_content(answer.get(), "text/plain");
        return;
    } else if (what == "maker") {
        auto answer = MakerPages::answerFromName(req.get_param_value("answer"));
        if (!answer) {
            res.status = 400;
            res.set_content("answer: success, resultAsRoot, capitalSuccess, noResult, failure or notXml\n", "text/plain");
            return;
        }
        _maker.setAnswer(*answer);
    } else if (what == "fault") {
        std::string why;
        std::optional<Fault> f = Fault::fromParams({req.params.begin(), req.params.end()}, &why);
        if (!f) {
            res.status = 400;
            res.set_content(why + "\n", "text/plain");
            return;
        }
        addFault(std::move(*f));
    } else if (what == "clear") {
        clearFaults();
    } else if (what == "revoke") {
        revokeTokens();
    } else if (what == "change") {
        std::string why;
        std::optional<SeedChange> c = SeedChange::fromParams({req.params.begin(), req.params.end()}, &why);
        // A change that parses can still be refused by the backend; both steps leave their reason
        // in why, so one answer serves for both.
        if (!c || !_backend->change(*c, &why)) {
            res.status = 400;
            res.set_content(why + "\n", "text/plain");
            return;
        }
    } else {
        res.status = 404;
        return;
    }
    res.set_content("OK\n", "text/plain");
}

}  // namespace kelsim
