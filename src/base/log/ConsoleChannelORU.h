#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "base/console/ConsoleChannel.h"

namespace base::log {

// The log channel that nearly every class holds, named after its class. A channel copies the
// global switch consoleEnabled when it is created and keeps that value: turning the switch on
// later does not wake channels created while it was off.
//
// catchError() is the standard line of a handler that caught an error and carries on.
class ConsoleChannelORU : public console::ConsoleChannel {
public:
    explicit ConsoleChannelORU(std::string name);

    [[nodiscard]] static bool consoleEnabled();
    static void setConsoleEnabled(bool enabled);

    // One fatal line: the operation, ": ", the error's kind and message, " - " and the stack trace
    // ("null": C++ exceptions carry none).
    void catchError(std::string_view operation, const std::exception& error) const;
    void catchError(std::string_view operation, const std::exception_ptr& error) const;
    // From inside a catch block: the error being handled.
    void catchError(std::string_view operation) const { catchError(operation, std::current_exception()); }

    // The error's kind and message, as catchError writes them.
    static std::string errorText(const std::exception& error);
};

}  // namespace base::log
