#include "platform/host/DesktopOpener.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

extern char** environ;

namespace platform::host {

namespace {

constexpr const char* kProgram = "xdg-open";
// How often the children still running are looked at.
constexpr std::int64_t kReapPeriodMs = 500;

DesktopOpener::Recorder& recorder() {
    static DesktopOpener::Recorder r;
    return r;
}

struct Children {
    std::vector<pid_t> running;
    runtime::Handle reaper;
};

Children& children() {
    static Children c;
    return c;
}

void reap() {
    Children& c = children();
    std::erase_if(c.running, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || r < 0;
    });
    if (c.running.empty()) c.reaper.cancel();
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

bool DesktopOpener::openable(std::string_view url) {
    const bool clean = std::none_of(url.begin(), url.end(), [](char ch) {
        const auto u = static_cast<unsigned char>(ch);
        return u <= 0x20 || u == 0x7F;
    });
    if (!clean) return false;
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (startsWithNoCase(url, scheme)) {
            const std::string_view rest = url.substr(scheme.size());
            return !rest.empty() && rest.front() != '/';
        }
    }
    return startsWithNoCase(url, "tel:") && url.size() > 4;
}

DesktopOpener::Recorder DesktopOpener::setRecorder(Recorder r) {
    Recorder previous = std::move(recorder());
    recorder() = std::move(r);
    return previous;
}

bool DesktopOpener::openWeb(std::string_view url) {
    if (startsWithNoCase(url, "tel:")) {
        runtime::log(runtime::LogLevel::Warn, "DesktopOpener", std::string("adresse refusée (ni http, ni https)"));
        return false;
    }
    return open(url);
}

bool DesktopOpener::open(std::string_view url) {
    if (!openable(url)) {
        runtime::log(runtime::LogLevel::Warn, "DesktopOpener", std::string("adresse refusée (ni http, ni https, ni tel)"));
        return false;
    }
    const std::string address(url);
    if (recorder()) {
        recorder()(address);
        return true;
    }
    std::string program = kProgram;
    std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, kProgram, nullptr, nullptr, argv.data(), environ) != 0) {
        runtime::log(runtime::LogLevel::Error, "DesktopOpener", std::string("impossible de lancer ") + kProgram);
        return false;
    }
    Children& c = children();
    c.running.push_back(pid);
    if (!c.reaper.active()) c.reaper = runtime::Runtime::get().setInterval(kReapPeriodMs, reap);
    return true;
}

}  // namespace platform::host
