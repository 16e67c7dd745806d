#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "platform/rtmp/Log.h"

namespace platform::rtmp {

// Log lines of faults that a peer can repeat at will (junk messages, refused connections). The
// first fault of each kind is written as it comes; its repeats are only counted, and written as
// one line by flush(), so that a flood of junk costs a few lines, not one a message.
class FaultLog {
public:
    explicit FaultLog(std::string prefix) : _prefix(std::move(prefix)) {}
    FaultLog(const FaultLog&) = delete;
    FaultLog& operator=(const FaultLog&) = delete;
    ~FaultLog() { flush(); }

    // A fault of `kind` (a fixed text), described by `line`.
    void note(LogLevel level, const std::string& kind, const std::string& line);
    // One line for each kind that repeated since the last flush.
    void flush();

private:
    struct Repeats {
        LogLevel level;
        std::size_t count = 0;
    };
    std::string _prefix;
    std::map<std::string, Repeats> _kinds;
};

}  // namespace platform::rtmp
