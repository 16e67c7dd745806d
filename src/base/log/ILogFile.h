#pragma once

#include <string>

#include "platform/events/EventDispatcher.h"

namespace base::log {

// A file that receives console lines. It fires LogFileEvent ("LogFile.Opened" and the others).
class ILogFile : public platform::events::EventDispatcher {
public:
    ~ILogFile() override = default;

    [[nodiscard]] virtual bool enabled() const = 0;
    [[nodiscard]] virtual std::string fileName() const = 0;
    [[nodiscard]] virtual std::string filePath() const = 0;
    [[nodiscard]] virtual std::string fileHeader() const = 0;
    // Appends one entry; false when it could not be written.
    virtual bool append(const std::string& text) = 0;
    virtual void disable() = 0;
    virtual void enable() = 0;
};

}  // namespace base::log
