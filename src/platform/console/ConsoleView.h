#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/ConsoleHistory.h"
#include "platform/console/ConsoleLevel.h"
#include "platform/console/ConsoleStyle.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/events/Lifetime.h"
#include "platform/runtime/Handle.h"

namespace platform::input {
class KeyboardEvent;
class MouseEvent;
}  // namespace platform::input

namespace platform::console {

// The on-screen debug console: a band over the application showing the newest lines of its
// history, newest last, each with its channel, level and repeat count.
//
// It costs nothing while closed or off the stage: lines only go to the history. While open, a
// line marks it dirty and asks the stage for a "render"; the rows on screen are laid out then,
// once per frame however many lines came, and only those rows.
//
// Dragging over it scrolls back through the history, as do Page Up and Page Down in the command
// line. The command line exists in debug builds only and runs the console's own commands:
// "clear", and "levels" to list or choose the levels shown.
class ConsoleView : public display::Sprite {
public:
    // The channel of the console's own answers, shown whatever the levels.
    static constexpr std::string_view kChannel = "*Console";

    struct Settings {
        // 0: the stage's width, followed on every resize.
        double width = 0;
        double height = 200;
        // Kept above the other children of its parent, also those added later.
        bool alwaysOnTop = true;
        // Ignored in release builds.
        bool commandLine = false;
        std::size_t maxLines = ConsoleHistory::kDefaultMaxLines;
        std::size_t maxLineLength = ConsoleHistory::kDefaultMaxLineLength;
    };

#ifdef KEL_DEBUG_BUILD
    static constexpr bool kCommandLineBuilt = true;
#else
    static constexpr bool kCommandLineBuilt = false;
#endif

    ConsoleView();
    explicit ConsoleView(Settings settings, ConsoleStyle style = {});
    ~ConsoleView() override;

    [[nodiscard]] const Settings& settings() const { return _settings; }
    void setSettings(const Settings& settings);

    // Shown or hidden; closing takes the key focus away from the command line.
    [[nodiscard]] bool open() const { return visible(); }
    void setOpen(bool open);

    void addLine(Level level, std::string_view channel, const std::vector<std::string>& values, bool html = false,
                 bool isRepeating = false);
    [[nodiscard]] const ConsoleHistory& history() const { return _history; }

    [[nodiscard]] bool showsLevel(Level level) const { return _levels[static_cast<int>(level)]; }
    void setLevelShown(Level level, bool shown);

    // Rows back from the newest line (0 follows the newest), kept within the lines shown.
    [[nodiscard]] std::size_t scroll() const { return _scroll; }
    void setScroll(std::size_t rows);

    // Runs a command of the command line; its answer is a line of the console's own.
    void runCommand(std::string_view command);

    // The size the console takes now.
    [[nodiscard]] double consoleWidth() const;
    [[nodiscard]] double consoleHeight() const { return _settings.height; }
    // The rows as last laid out, top first.
    [[nodiscard]] std::size_t rowCount() const { return _rows.size(); }
    [[nodiscard]] const display::TextField& row(std::size_t i) const { return *_rows.at(i).field; }
    // None without a command line.
    [[nodiscard]] display::TextField* commandLine() const { return _command; }

private:
    struct Row {
        display::TextField* field;
        std::uint64_t id = 0;  // the line shown, 0 for none
        std::uint32_t count = 0;
    };

    [[nodiscard]] bool hasCommandLine() const { return kCommandLineBuilt && _settings.commandLine; }
    [[nodiscard]] bool shown(const ConsoleLine& line) const;
    [[nodiscard]] std::size_t shownLines() const;
    [[nodiscard]] std::size_t rowsThatFit() const;
    [[nodiscard]] std::size_t maxScroll() const;
    // Something on screen is stale: lay out again at the next render while open on a stage.
    void changed();
    void layout();
    void layoutRows(double width);
    void layoutCommandLine(double width);
    void show(Row& row, const ConsoleLine* line);
    void reply(std::string text);

    void keepOnTop(events::Event& e);
    void pressed(input::MouseEvent& e);
    void commandKey(input::KeyboardEvent& e);

    Settings _settings;
    ConsoleStyle _style;
    ConsoleHistory _history;
    std::array<bool, kLevelCount> _levels{true, true, true, true, true};
    std::size_t _scroll = 0;
    bool _dirty = true;
    double _laidWidth = -1;
    std::vector<Row> _rows;
    display::TextField* _command = nullptr;
    double _dragY = 0;
    std::size_t _dragScroll = 0;
    runtime::Handle _retry;
    events::Lifetime _drag;
    double _laidHeight = -1;
    events::Lifetime _onCommand;
    events::Lifetime _onParent;
    events::Lifetime _onStage;
    events::Lifetime _life;
};

}  // namespace platform::console
