#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"
#include "platform/events/Weak.h"

namespace platform::console {
class ConsoleView;
}
namespace platform::display {
class DisplayObject;
class Stage;
}  // namespace platform::display
namespace platform::input {
class KeyboardEvent;
}

namespace base::console {

// The debug console that every log channel writes through. Started over the main object, it
// shows its lines in an on-screen view above everything else, open from the start in a debug
// build, and typing its password opens or closes it. Without a view, a debug build writes each
// line on standard error. A release build drops lines while the console is closed. Every line is
// cleared of secrets (tokens, passwords) before anything sees it.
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
        // 0: the stage's width, followed on every resize.
        double width = 0;
        double height = 200;
        // The history kept by the view: lines, and bytes of one line.
        std::size_t maxLines = 2000;
        std::size_t maxLineLength = 1000;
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

    // Receives every line. The base shows it in the view, or writes it out without one, when the
    // console is live (debug build or open). `isRepeating` says the line repeats the one before;
    // `html` that its values are in the display's HTML subset; `stacks` is how many stack frames
    // to show (-1 for none), which C++ errors do not carry.
    virtual void addLine(const std::vector<std::string>& strings, int priority = 0, const std::string& channel = {},
                         bool isRepeating = false, bool html = false, int stacks = -1);

    // Starts the console with its password; typing the password afterwards toggles visibility.
    // The password is a setting of the build, never a literal of the code.
    void start(std::string password);
    // Starts it over the main object: the view joins main's stage (now, or when main gets there)
    // above everything else, and watches the keys typed there for the password.
    void start(platform::display::DisplayObject& main, std::string password);
    // The on-screen view, once started over the main object (owned by the stage).
    [[nodiscard]] platform::console::ConsoleView* view() const;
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
    void attach(platform::display::Stage& stage);
    void watchKey(const platform::input::KeyboardEvent& e);

    bool _started = false;
    bool _visible = false;
    std::string _password;
    std::string _typed;
    Settings _settings;
#ifdef KEL_DEBUG_BUILD
    std::map<std::string, void*> _store;
#endif
    platform::events::Weak<platform::console::ConsoleView> _view;
    platform::events::Lifetime _life;
};

}  // namespace base::console
