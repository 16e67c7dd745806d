#include "base/console/ConsoleORU.h"

#include <cctype>
#include <ctime>
#include <memory>

#include "base/console/ConsoleChannel.h"
#include "base/console/ConsoleORUConfigEvent.h"
#include "base/console/ConsoleORUEvent.h"
#include "base/events/Events.h"
#include "base/log/ILogFile.h"
#include "base/log/LogFileEvent.h"
#include "base/log/LogType.h"
#include "platform/runtime/Runtime.h"

namespace base::console {

namespace {
// A static: it holds no subscription, whose release at exit could outlast the listener registry.
struct LogFileState {
    platform::events::Weak<log::ILogFile> file;
    bool logInfo = false;
    bool logDebug = false;
    std::unique_ptr<ConsoleChannel> channel;
};
LogFileState& state() {
    static LogFileState s;
    return s;
}
const int kListenerTag = 0;

platform::events::Listener openedListener() {
    return platform::events::Listener::of(&state(), &kListenerTag,
                                          [](platform::events::Event& e) {
                                              if (auto* le = dynamic_cast<log::LogFileEvent*>(&e))
                                                  ConsoleORU::onLogFileEvent(*le);
                                          });
}

std::string clockText() {
    std::time_t t = static_cast<std::time_t>(platform::runtime::Runtime::get().wallClock() / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}
}  // namespace

ConsoleORU::ConsoleORU(std::string password, const Settings* configuration, std::string name)
    : _name(std::move(name)) {
    if (configuration) setSettings(*configuration);
    if (!password.empty()) start(std::move(password));
    install(this);
}

ConsoleORU::~ConsoleORU() = default;

void ConsoleORU::setLogFile(log::ILogFile* logFile, bool logInfo, bool logDebug) {
    auto& s = state();
    if (log::ILogFile* old = s.file.get(); old && old != logFile)
        events::Events::removeListener(old, log::LogFileEvent::OPENED, openedListener());
    s.file = logFile;
    s.logInfo = logInfo;
    s.logDebug = logDebug;
    if (logFile) events::Events::addListener(logFile, log::LogFileEvent::OPENED, openedListener());
    if (!s.channel) s.channel = std::make_unique<ConsoleChannel>(kLogFileChannel);
}

log::ILogFile* ConsoleORU::logFile() {
    auto& s = state();
    return s.file.get();
}
bool ConsoleORU::logInfo() { return state().logInfo; }
bool ConsoleORU::logDebug() { return state().logDebug; }

void ConsoleORU::onLogFileEvent(log::LogFileEvent& event) {
    auto& s = state();
    if (!s.channel || !event.logFile()) return;
    s.channel->debug(clockText() + ">", "Opened log file: " + event.logFile()->filePath());
}

void ConsoleORU::setVisible(bool visible) {
    Console::setVisible(visible);
    ConsoleORUConfigEvent e(visible ? ConsoleORUConfigEvent::VISIBLE : ConsoleORUConfigEvent::HIDDEN);
    dispatchEvent(e);
}

void ConsoleORU::addLine(const std::vector<std::string>& strings, int priority, const std::string& channel,
                         bool isRepeating, bool html, int stacks) {
    Console::addLine(strings, priority, channel, isRepeating, html, stacks);
    const char* type = ConsoleORUEvent::INFO;
    std::string_view word = log::LogType::INFO;
    switch (static_cast<Level>(priority)) {
        case Level::Debug: type = ConsoleORUEvent::DEBUG, word = log::LogType::DEBUG; break;
        case Level::Warn: type = ConsoleORUEvent::WARNING, word = log::LogType::WARNING; break;
        case Level::Error: type = ConsoleORUEvent::ERROR, word = log::LogType::ERROR; break;
        case Level::Fatal: type = ConsoleORUEvent::FATAL, word = log::LogType::FATAL; break;
        case Level::Info: break;
    }
    if (hasEventListener(type)) {
        ConsoleORUEvent e(type, strings, channel, priority);
        dispatchEvent(e);
    }
    if (logFile() && channel != kLogFileChannel) {
        std::string message;
        for (std::size_t i = 0; i < strings.size(); ++i) {
            if (i) message += '\n';
            message += strings[i];
        }
        // A file that fails cannot be told about it through the console: that line would come
        // back here. The failure is dropped on purpose.
        try {
            logToFile(message, word);
        } catch (...) {  // NOLINT(bugprone-empty-catch)
        }
    }
}

void ConsoleORU::logToFile(const std::string& message, std::string_view type) {
    log::ILogFile* file = logFile();
    if (!file) return;
    if (type == log::LogType::INFO && !logInfo()) return;
    if (type == log::LogType::DEBUG && !logDebug()) return;
    std::string entry = _name;
    if (type != log::LogType::INFO && type != log::LogType::DEBUG) {
        entry += " - ";
        for (char c : type) entry += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    entry += ": ";
    entry += message;
    (void)file->append(entry);
}

}  // namespace base::console
