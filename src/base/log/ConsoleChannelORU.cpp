#include "base/log/ConsoleChannelORU.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace base::log {

namespace {
bool& enabledSwitch() {
    static bool on = true;
    return on;
}

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}
}  // namespace

ConsoleChannelORU::ConsoleChannelORU(std::string name) : ConsoleChannel(std::move(name)) {
    setEnabled(enabledSwitch());
}

bool ConsoleChannelORU::consoleEnabled() { return enabledSwitch(); }
void ConsoleChannelORU::setConsoleEnabled(bool enabled) { enabledSwitch() = enabled; }

std::string ConsoleChannelORU::errorText(const std::exception& error) {
    return demangle(typeid(error).name()) + ": " + error.what();
}

void ConsoleChannelORU::catchError(std::string_view operation, const std::exception& error) const {
    fatal(std::string(operation) + ": " + errorText(error) + " - null");
}

void ConsoleChannelORU::catchError(std::string_view operation, const std::exception_ptr& error) const {
    if (!error) {
        fatal(std::string(operation) + ": unknown error - null");
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        catchError(operation, e);
    } catch (...) {
        fatal(std::string(operation) + ": unknown error - null");
    }
}

}  // namespace base::log
