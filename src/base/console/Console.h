#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/EventDispatcher.h"

namespace base::console {

// The debug console that every log channel writes through. A debug build writes each line on
// standard error at once; a release build drops lines until the console has been opened by typing
// its password. Every line is cleared of secrets (tokens, passwords) before anything sees it.
//
// One console is installed at a time; until the application installs its own, a default one
// serves. Subclasses extend addLine(), the hook that receives every line.
class Console : public platform::events::EventDispatcher {
public:
    // The level of a line, also its priority number (0, the default, reads as info).
    enum class Level { Info = 0, Debug = 1, Warn = 2, Error = 3, Fatal = 4 };

    struct Settings {
        bool alwaysOnTop = true;
        // The command line exists only in debug builds; release builds ignore this flag.
        bool commandLine = false;
        bool commandLineAutoScope = true;
        // Echo of the diagnostic trace output into the console.
        bool traceEcho = false;
        double width = 0;
        double height = 200;
    };

#ifdef KEL_DEBUG_BUILD
    static constexpr bool kDebugBuild = true;
#else
    static constexpr bool kDebugBuild = false;
#endif

    Console() = default;
    // Destroying the installed console puts the default one back.
    ~Console() override;

    // The installed console.
    static Console& get();
    // Installs a console (not owned); nullptr restores the default.
    static void install(Console* console);

    // Entry point of the channels: removes secrets, then hands the line to addLine().
    void line(Level level, std::vector<std::string> strings, const std::string& channel);

    // Receives every line. The base writes it out when the console is live (debug build or open).
    // `isRepeating` (the line repeats the one before), `html` (its values are HTML) and `stacks`
    // (stack frames to show; -1 for none) are for the console's view.
    virtual void addLine(const std::vector<std::string>& strings, int priority = 0, const std::string& channel = {},
                         bool isRepeating = false, bool html = false, int stacks = -1);

    // Starts the console with its password; typing the password afterwards toggles visibility.
    // The password is a setting of the build, never a literal of the code.
    void start(std::string password);
    [[nodiscard]] bool started() const { return _started; }
    // Keys typed in the application, fed to the password watch.
    void typed(std::string_view text);

    [[nodiscard]] bool visible() const { return _visible; }
    virtual void setVisible(bool visible);

    [[nodiscard]] const Settings& settings() const { return _settings; }
    void setSettings(Settings settings);

    // Named objects that the command line can reach (debug builds only; a no-op otherwise).
    void storeObject(const std::string& name, void* object);
    [[nodiscard]] void* storedObject(const std::string& name) const;

    static std::string_view levelName(Level level);

private:
    bool _started = false;
    bool _visible = false;
    std::string _password;
    std::string _typed;
    Settings _settings;
#ifdef KEL_DEBUG_BUILD
    std::map<std::string, void*> _store;
#endif
};

}  // namespace base::console
