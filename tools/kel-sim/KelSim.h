#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kel-sim/Backend.h"
#include "kel-sim/Fault.h"
#include "kel-sim/JournalEntry.h"
#include "kel-sim/MakerPages.h"
#include "kel-sim/Seed.h"
#include "platform/events/Weak.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace kelsim {

class MediaServer;
class ScreenSharing;

// The simulated back end on HTTP: serves the Backend on its own threads, injects faults and
// keeps a journal of the latest requests; with serveMedia, also the media server of the live
// sessions on the runtime's loop, which the access and server records then point at. A request
// that comes in too slowly ends its connection, and connections are capped, so that slow or many
// peers cannot stall the others. Tests run it in-process on free ports; the kel-sim program runs
// it until it is told to stop.
//
// The control paths under "/_sim/" (POST fault, clear, revoke, change, maker, and the media
// server's of MediaControl) answer only loopback peers.
//
// The maker's pages (MakerPages) are served under "/maker/". A plug-in site of the seed may also
// be served at the root of an address of its own (`siteRoots`), as a site installed at the top
// of its host is reached. The media server's controls are carried out on the
// loop after the answer.
class GuardedServer;

class KelSim {
public:
    // A plug-in site of the seed ("moodle") answered at the root of its own address.
    struct SiteRoot {
        std::string site;
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
    };

    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        std::optional<Seed> seed;  // used as given; otherwise read from `dataFile`
        std::string dataFile;      // empty: the seed kept with the sources
        // The clips answered under "/media/"; empty: those kept with the sources.
        std::string clipsFolder;
        // The media server the access and server records point at; with serveMedia, where it
        // listens (port 0: any free port).
        std::string mediaHost = "127.0.0.1";
        int mediaPort = 1935;
        bool serveMedia = false;
        // The screen-sharing service's port lists, as GetServerInfo names them; with serveMedia
        // the service is started beside the media server, on free ports, and these are its own.
        std::string screenSharingPorts;
        std::string rfbPorts = "5900";
        // How long after a client's "publishStream" the media server writes its stream slots.
        std::int64_t streamSlotDelayMs = 1000;
        bool log = false;  // one line per request on standard error, never a secret
        // A request must come in whole within this long; a slower one ends its connection.
        int requestTimeoutMs = 5000;
        std::size_t maxConnections = 64;
        // The journal keeps the latest requests, this many.
        std::size_t journalCapacity = 10000;
        Backend::Limits backend;
        std::vector<SiteRoot> siteRoots;
    };

    KelSim();
    explicit KelSim(Options options);
    ~KelSim();
    KelSim(const KelSim&) = delete;
    KelSim& operator=(const KelSim&) = delete;

    // Binds and starts serving; with serveMedia, call it on the loop's thread. False with `error`
    // set when the seed or an address is bad.
    [[nodiscard]] bool start(std::string* error = nullptr);
    // Releases stalled answers, stops serving and joins the threads. Idempotent.
    void stop();

    [[nodiscard]] int port() const { return _port; }
    // The media server's port; 0 without one.
    [[nodiscard]] int mediaPort() const;
    // "http://127.0.0.1:PORT": the Kel server's address.
    [[nodiscard]] std::string url() const;
    // The address of a plug-in site of the seed: url() + "/" + path.
    [[nodiscard]] std::string siteUrl(const std::string& path) const { return url() + "/" + path; }
    // "http://HOST:PORT" of the n-th site root, once started.
    [[nodiscard]] std::string siteRootUrl(std::size_t n) const;
    // The address of a clip: url() + "/media/" + name ("clip.mp4", "tone.mp3").
    [[nodiscard]] std::string clipUrl(const std::string& name) const { return url() + "/media/" + name; }
    // The folder of the clips kept with the sources.
    [[nodiscard]] static std::string defaultClipsFolder();

    void addFault(Fault fault);
    // Drops every fault and releases stalled answers.
    void clearFaults();
    void revokeTokens();

    [[nodiscard]] std::vector<JournalEntry> journal() const;
    void clearJournal();
    // The journal entries of one call (or of the requests whose path ends with `call`).
    [[nodiscard]] std::vector<JournalEntry> journalOf(const std::string& call) const;

    [[nodiscard]] Backend& backend() { return *_backend; }
    [[nodiscard]] MakerPages& maker() { return _maker; }
    // None unless serveMedia.
    [[nodiscard]] MediaServer* media() { return _media.get(); }
    [[nodiscard]] ScreenSharing* screenSharing() { return _screenSharing.get(); }

private:
    // `site`: the site whose root received the request, or empty for the main address.
    void serve(const httplib::Request& req, httplib::Response& res, const std::string& site = {});
    [[nodiscard]] bool startSiteRoots(std::string* error);
    void control(const httplib::Request& req, httplib::Response& res);
    std::optional<Fault> takeFault(const std::string& call, const std::string& path);
    // Waits `ms` (0: without end) or until stopped, or cleared when `untilCleared`.
    void wait(int ms, bool untilCleared);
    // Journals a request, unless the journal was cleared since it arrived (`epoch`): a stalled
    // answer released later belongs to the journal it came in.
    void record(JournalEntry entry, std::uint64_t epoch);
    [[nodiscard]] std::uint64_t journalEpoch() const;

    Options _options;
    std::unique_ptr<Backend> _backend;
    std::unique_ptr<MediaServer> _media;
    std::unique_ptr<ScreenSharing> _screenSharing;
    platform::events::Guard _mediaGuard;
    std::unique_ptr<GuardedServer> _server;
    std::thread _thread;
    MakerPages _maker;
    struct ServedRoot {
        std::unique_ptr<GuardedServer> server;
        std::thread thread;
        std::string url;
    };
    std::vector<ServedRoot> _siteRoots;
    int _port = 0;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Fault> _faults;
    std::deque<JournalEntry> _journal;
    std::uint64_t _clearings = 0;
    std::uint64_t _journalEpoch = 0;
    bool _stopping = false;
};

}  // namespace kelsim
