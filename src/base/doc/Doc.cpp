/*
 * Constructing a Doc makes it the one top() returns, takes the host's screen size for use off a
 * stage, and installs the hooks for runtime log lines and uncaught errors. It also schedules the
 * load, which marks everything loaded and then dispatches the loaded event. The latest pointer and
 * the URL strings are static, shared by every Doc.
 */
#include "base/doc/Doc.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "base/log/ConsoleChannelORU.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace base::doc {

namespace {

Doc*& latest() {
    static Doc* doc = nullptr;
    return doc;
}

struct Urls {
    std::string full, base, pageBase;
};

Urls& urls() {
    static Urls u;
    return u;
}

// The runtime's own lines go to a channel named after their source, so they are redacted and
// follow the console switch like every other line.
void routeRuntimeLog(platform::runtime::LogLevel level, std::string_view source, const std::string& line) {
    static std::map<std::string, std::unique_ptr<log::ConsoleChannelORU>, std::less<>> channels;
    // The map's std::less<> lets find() take the string_view as it is; a std::string is built only
    // for the first line of a source.
    auto it = channels.find(source);
    if (it == channels.end())
        it = channels.emplace(std::string(source), std::make_unique<log::ConsoleChannelORU>(std::string(source))).first;
    const auto& channel = *it->second;
    switch (level) {
        case platform::runtime::LogLevel::Debug: channel.debug(line); break;
        case platform::runtime::LogLevel::Info: channel.info(line); break;
        case platform::runtime::LogLevel::Warn: channel.warn(line); break;
        case platform::runtime::LogLevel::Error: channel.error(line); break;
    }
}

}  // namespace

Doc::Doc() {
    latest() = this;
    const auto screen = platform::host::Host::get().screen();
    _stageWidth = screen.width;
    _stageHeight = screen.height;
    platform::runtime::setLogHook(routeRuntimeLog);
    platform::events::EventDispatcher::setErrorHook([this](const std::string& type, const std::string& what) {
        uncaughtErrorHandler(type + ": " + what);
    });
    // Deferred so that a derived constructor has finished first: the virtual call then reaches its
    // override, and listeners it added hear the event.
    _start = platform::runtime::Runtime::get().setTimeout(0, [this] { initDocumentLoad(); });
}

Doc::~Doc() {
    platform::events::EventDispatcher::setErrorHook(nullptr);
    // An older Doc dying after a newer one was built leaves the newer one as top(), with its log
    // hook.
    if (latest() == this) {
        latest() = nullptr;
        platform::runtime::setLogHook(nullptr);
    }
}

Doc* Doc::top() { return latest(); }

int Doc::stageWidth() const {
    double w = stage() ? stage()->stageWidth() : _stageWidth;
    // The maximum is applied last, so it wins when the limits conflict: a width of 500 with
    // minimum 800 and maximum 600 gives 600.
    if (_minStageSize) w = std::max(w, _minStageSize->width());
    if (_maxStageSize) w = std::min(w, _maxStageSize->width());
    // The cast drops the fraction: 799.9 becomes 799.
    return static_cast<int>(w);
}

int Doc::stageHeight() const {
    double h = stage() ? stage()->stageHeight() : _stageHeight;
    if (_minStageSize) h = std::max(h, _minStageSize->height());
    if (_maxStageSize) h = std::min(h, _maxStageSize->height());
    return static_cast<int>(h);
}

void Doc::setStageSize(int width, int height) {
    _stageWidth = width;
    _stageHeight = height;
}

const std::string& Doc::fullUrl() { return urls().full; }
const std::string& Doc::baseUrl() { return urls().base; }
const std::string& Doc::pageBaseUrl() { return urls().pageBase; }
std::string Doc::getFullUrlFor(const std::string& relPath) { return pageBaseUrl() + relPath; }

void Doc::initDocumentLoad() {
    // The package is on disk: everything is loaded already.
    _percentLoaded = 100;
    // Called after the percentage is set, so a listener reading percentLoaded() during the event
    // gets 100.
    stopDocumentLoad();
}

void Doc::stopDocumentLoad() {
    platform::events::Event e(event_DOCUMENTLOADED);
    dispatchEvent(e);
}

void Doc::uncaughtErrorHandler(const std::string& error) { _log.error("uncaughtErrorHandler: ", error); }

}  // namespace base::doc
