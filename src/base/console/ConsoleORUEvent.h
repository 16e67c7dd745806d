#pragma once

#include <string>
#include <vector>

#include "platform/events/Event.h"

namespace base::console {

// One console line, fired by ConsoleORU to whoever listens to its level.
class ConsoleORUEvent : public platform::events::Event {
public:
    static constexpr const char* INFO = "Info";
    static constexpr const char* ERROR = "Error";
    static constexpr const char* DEBUG = "Debug";
    static constexpr const char* WARNING = "Warning";
    static constexpr const char* FATAL = "Fatal";

    ConsoleORUEvent(std::string type, std::vector<std::string> strings, std::string channel, int priority = 0)
        : Event(std::move(type)), _strings(std::move(strings)), _channel(std::move(channel)), _priority(priority) {}

    [[nodiscard]] const std::vector<std::string>& strings() const { return _strings; }
    // The first value of the line.
    [[nodiscard]] std::string message() const { return _strings.empty() ? std::string() : _strings.front(); }
    [[nodiscard]] const std::string& channel() const { return _channel; }
    [[nodiscard]] int priority() const { return _priority; }

private:
    std::vector<std::string> _strings;
    std::string _channel;
    int _priority;
};

}  // namespace base::console
