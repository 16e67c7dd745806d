#pragma once

#include "platform/events/Event.h"

namespace base::log {

class ILogFile;

class LogFileEvent : public platform::events::Event {
public:
    static constexpr const char* OPENED = "LogFile.Opened";
    static constexpr const char* CLOSED = "LogFile.Closed";
    static constexpr const char* ENABLED = "LogFile.Enabled";
    static constexpr const char* DISABLED = "LogFile.Disabled";

    LogFileEvent(std::string type, ILogFile* logFile) : Event(std::move(type)), _logFile(logFile) {}

    [[nodiscard]] ILogFile* logFile() const { return _logFile; }

private:
    ILogFile* _logFile;
};

}  // namespace base::log
