#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/events/Event.h"

namespace platform::runtime {

// The application was started or called again with arguments: the command line's own at start,
// those of a later start handed over while this one runs.
class InvokeEvent : public events::Event {
public:
    static constexpr const char* INVOKE = "invoke";

    explicit InvokeEvent(std::vector<std::string> arguments) : Event(INVOKE), _arguments(std::move(arguments)) {}

    [[nodiscard]] const std::vector<std::string>& arguments() const { return _arguments; }

private:
    std::vector<std::string> _arguments;
};

}  // namespace platform::runtime
