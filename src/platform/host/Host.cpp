#include "platform/host/Host.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/media/Devices.h"

#ifndef KEL_VERSION
#define KEL_VERSION "0.1.0"
#endif

namespace platform::host {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Host>& current() {
    static std::unique_ptr<Host> host = std::make_unique<Host>();
    return host;
}

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

std::string readFile(const char* path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// SDL must not take over the process's signals for a mere question.
void quietSdl() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

bool displayPresent() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* s = std::getenv(v);
        if (s && *s) return true;
    }
    return false;
}

}  // namespace

Host& Host::get() { return *current(); }

std::unique_ptr<Host> Host::install(std::unique_ptr<Host> host) {
    auto old = std::move(current());
    current() = host ? std::move(host) : std::make_unique<Host>();
    return old;
}

void Host::configure(HostSettings settings) {
    _settings = std::move(settings);
    _packageDir.clear();
}

std::string Host::prettyName(std::string_view osRelease) {
    std::string pretty, name;
    std::size_t pos = 0;
    while (pos <= osRelease.size()) {
        std::size_t end = osRelease.find('\n', pos);
        if (end == std::string_view::npos) end = osRelease.size();
        std::string_view line = osRelease.substr(pos, end - pos);
        pos = end + 1;
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "PRETTY_NAME") pretty = value;
        if (key == "NAME") name = value;
    }
    return pretty.empty() ? name : pretty;
}

std::string Host::osDescription() {
    struct utsname u {};
    std::string text = "Linux";
    if (uname(&u) == 0) {
        text = u.sysname;
        text += ' ';
        text += u.release;
    }
    std::string distro = readFile("/etc/os-release");
    if (distro.empty()) distro = readFile("/usr/lib/os-release");
    std::string pretty = prettyName(distro);
    if (!pretty.empty()) text += ' ' + pretty;
    return text;
}

std::string Host::runtimeVersionText() { return "LNX 11,1,0,0"; }

std::string Host::applicationRuntimeVersion() { return KEL_VERSION; }

std::optional<Host::Screen> Host::probeDisplay() {
    if (!displayPresent()) return std::nullopt;
    quietSdl();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    std::optional<Screen> out;
    SDL_DisplayMode mode{};
    if (SDL_GetNumVideoDisplays() > 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        float ddpi = 0, hdpi = 0, vdpi = 0;
        unsigned dpi = 96;  // what desktops assume when the monitor does not tell
        if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && hdpi >= 1) dpi = static_cast<unsigned>(hdpi + 0.5f);
        out = Screen{mode.w, mode.h, dpi, true};
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return out;
}

Host::Screen Host::screen() {
    Screen s;
    switch (_settings.device) {
        case HostSettings::Device::Phone:
            s = kPhoneScreen;
            break;
        case HostSettings::Device::Tablet:
            s = kTabletScreen;
            break;
        case HostSettings::Device::Auto:
            if (!_displayProbed) {
                _display = probeDisplay();
                _displayProbed = true;
            }
            s = _display ? *_display : kTabletScreen;
            break;
    }
    if (_settings.screenWidth > 0 && _settings.screenHeight > 0) {
        s.width = _settings.screenWidth;
        s.height = _settings.screenHeight;
        s.fromDisplay = false;
    }
    if (_settings.dpi > 0) {
        s.dpi = _settings.dpi;
        s.fromDisplay = false;
    }
    return s;
}

std::string Host::languageTag(std::string_view name) {
    if (auto at = name.find('@'); at != std::string_view::npos) name = name.substr(0, at);
    if (auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    std::string tag = trim(name);
    if (tag == "C" || tag == "POSIX") return {};
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

std::vector<std::string> Host::languagesFrom(const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> out;
    auto add = [&](std::string_view name) {
        std::string tag = languageTag(name);
        if (!tag.empty() && std::find(out.begin(), out.end(), tag) == out.end()) out.push_back(tag);
    };
    if (const char* list = getenv("LANGUAGE"); list && *list) {
        std::string_view rest = list;
        while (!rest.empty()) {
            auto colon = rest.find(':');
            add(rest.substr(0, colon));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = getenv(var); v && *v) {
            add(v);
            break;
        }
    }
    return out;
}

std::vector<std::string> Host::languages() {
    return languagesFrom([](const char* name) { return std::getenv(name); });
}

std::string Host::runtimeLanguage() {
    const auto list = languages();
    if (list.empty()) return "en";
    std::string code = list.front().substr(0, list.front().find('-'));
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code.empty() ? "en" : code;
}

std::vector<std::string> Host::cameraNames() { return media::Devices::cameraNames(); }

std::vector<std::string> Host::microphoneNames() { return media::Devices::microphoneNames(); }

std::string Host::packageDir() {
    if (!_settings.packageDir.empty()) return _settings.packageDir;
    if (!_packageDir.empty()) return _packageDir;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path dir = exe.parent_path(); !ec && !dir.empty(); dir = dir.parent_path()) {
        // A folder without assets is no error: the walk goes on up.
        std::error_code probe;
        if (fs::is_directory(dir / "assets", probe)) {
            _packageDir = dir.string();
            return _packageDir;
        }
        if (fs::is_directory(dir / "share" / "kel-mobile" / "assets", probe)) {
            _packageDir = (dir / "share" / "kel-mobile").string();
            return _packageDir;
        }
        if (dir == dir.parent_path()) break;
    }
#ifdef KEL_SOURCE_ROOT
    _packageDir = KEL_SOURCE_ROOT;
#else
    _packageDir = fs::current_path(ec).string();
#endif
    return _packageDir;
}

}  // namespace platform::host
