#pragma once

#include <string>
#include <string_view>

#include "base/console/Console.h"

namespace base::log {
class ILogFile;
class LogFileEvent;
}  // namespace base::log

namespace base::console {

// The application's console: fires a ConsoleORUEvent per line to listeners of its level and
// copies lines to an optional log file. Creating one installs it; destroying it restores the
// default console.
class ConsoleORU : public Console {
public:
    explicit ConsoleORU(std::string password = {}, const Settings* configuration = nullptr,
                        std::string name = "KelConsole");
    ~ConsoleORU() override;

    [[nodiscard]] const std::string& name() const { return _name; }

    // The file that receives lines (not owned; forgotten when it dies). Info lines go to it when
    // logInfo is set, debug lines when logDebug is set; warn, error and fatal lines always.
    static void setLogFile(log::ILogFile* logFile, bool logInfo = true, bool logDebug = false);
    [[nodiscard]] static log::ILogFile* logFile();
    [[nodiscard]] static bool logInfo();
    [[nodiscard]] static bool logDebug();
    static void onLogFileEvent(log::LogFileEvent& event);

    // Fires "Visible" or "Hidden" every time, also when nothing changed.
    void setVisible(bool visible) override;

    void addLine(const std::vector<std::string>& strings, int priority = 0, const std::string& channel = {},
                 bool isRepeating = false, bool html = false, int stacks = -1) override;

    void logToFile(const std::string& message, std::string_view type);

    // The channel of the log file's own lines, which never go to the file.
    static constexpr const char* kLogFileChannel = "*LogFile";

private:
    std::string _name;
};

}  // namespace base::console
