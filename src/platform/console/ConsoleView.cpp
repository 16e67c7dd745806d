#include "platform/console/ConsoleView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/display/HtmlText.h"
#include "platform/display/Stage.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"

namespace platform::console {

namespace {
using display::DisplayObject;
using display::TextField;

constexpr std::string_view kCommands = "clear, levels [all | debug info warn error fatal]";

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

display::TextFormat formatOf(const ConsoleStyle& style, std::uint32_t color) {
    display::TextFormat f;
    f.font = style.font;
    f.size = style.fontSize;
    f.color = color;
    return f;
}
}  // namespace

ConsoleView::ConsoleView() : ConsoleView(Settings{}) {}

ConsoleView::ConsoleView(Settings settings, ConsoleStyle style)
    : _settings(settings), _style(std::move(style)), _history(settings.maxLines, settings.maxLineLength) {
    setName("console");
    setVisible(false);
    _life += subscribe(ADDED, [this](events::Event& e) {
        if (e.target() != this) return;
        _onParent.release();
        if (parent()) _onParent += parent()->subscribe(ADDED, [this](events::Event& a) { keepOnTop(a); });
        keepOnTop(e);
    });
    _life += subscribe(REMOVED, [this](events::Event& e) {
        if (e.target() == this) _onParent.release();
    });
    _life += subscribe(ADDED_TO_STAGE, [this] {
        _onStage.release();
        _onStage += stage()->subscribe(display::Stage::RESIZE, [this] {
            if (_settings.width <= 0) changed();
        });
        changed();
    });
    _life += subscribe(REMOVED_FROM_STAGE, [this] {
        _onStage.release();
        _drag.release();
    });
    _life += subscribe(RENDER, [this] {
        if (_dirty) layout();
    });
    _life += subscribe(input::MouseEvent::MOUSE_DOWN, [this](input::MouseEvent& e) { pressed(e); });
}

ConsoleView::~ConsoleView() = default;

void ConsoleView::setSettings(const Settings& settings) {
    _settings = settings;
    _history.setMaxLines(settings.maxLines);
    _history.setMaxLineLength(settings.maxLineLength);
    if (_settings.alwaysOnTop && parent()) {
        events::Event e{std::string(ADDED)};
        keepOnTop(e);
    }
    changed();
}

void ConsoleView::setOpen(bool open) {
    setVisible(open);
    if (open) {
        changed();
        return;
    }
    _drag.release();
    if (display::Stage* s = stage(); s && _command && s->focus() == _command) s->setFocus(nullptr);
}

double ConsoleView::consoleWidth() const {
    if (_settings.width > 0) return _settings.width;
    const display::Stage* s = stage();
    return s ? s->stageWidth() : 0;
}

bool ConsoleView::shown(const ConsoleLine& line) const {
    return _levels[static_cast<int>(line.level)] || line.channel == kChannel;
}

std::size_t ConsoleView::shownLines() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < _history.size(); ++i) n += shown(_history[i]) ? 1 : 0;
    return n;
}

std::size_t ConsoleView::rowsThatFit() const {
    const double room = _settings.height - 2 * _style.padding - (hasCommandLine() ? _style.commandLineHeight : 0);
    if (!(room > 0) || !(_style.rowHeight > 0)) return 0;
    return static_cast<std::size_t>(std::floor(room / _style.rowHeight));
}

std::size_t ConsoleView::maxScroll() const {
    const std::size_t lines = shownLines(), rows = rowsThatFit();
    return lines > rows ? lines - rows : 0;
}

void ConsoleView::addLine(Level level, std::string_view channel, const std::vector<std::string>& values, bool html,
                          bool isRepeating) {
    const std::uint64_t last = _history.empty() ? 0 : _history.back().id;
    const ConsoleLine& line = _history.add(level, channel, values, html, isRepeating);
    // Scrolled back, the rows being read stay in place as new lines come.
    if (line.id != last && _scroll > 0 && shown(line)) ++_scroll;
    changed();
}

void ConsoleView::setLevelShown(Level level, bool on) {
    if (_levels[static_cast<int>(level)] == on) return;
    _levels[static_cast<int>(level)] = on;
    changed();
}

void ConsoleView::setScroll(std::size_t rows) {
    rows = std::min(rows, maxScroll());
    if (rows == _scroll) return;
    _scroll = rows;
    changed();
}

void ConsoleView::changed() {
    _dirty = true;
    display::Stage* s = stage();
    if (!open() || !s) return;
    if (s->invalidate()) return;
    // Asked while the stage sends "render": too late for this frame, so at the next one.
    if (!_retry.active()) _retry = runtime::Runtime::get().callLater([this] { changed(); });
}

void ConsoleView::layout() {
    if (!open() || !stage()) return;
    _dirty = false;
    const double width = consoleWidth(), height = _settings.height;
    if (width != _laidWidth || height != _laidHeight) {
        graphics().clear();
        graphics().beginFill(_style.background, _style.backgroundAlpha);
        graphics().drawRect(0, 0, width, height);
        graphics().endFill();
    }
    layoutCommandLine(width);
    layoutRows(width);
    _laidWidth = width;
    _laidHeight = height;
}

void ConsoleView::layoutCommandLine(double width) {
    if (!hasCommandLine()) {
        if (!_command) return;
        if (display::Stage* s = stage(); s && s->focus() == _command) s->setFocus(nullptr);
        _onCommand.release();
        TextField* field = _command;
        _command = nullptr;
        (void)removeChild(*field);
        return;
    }
    if (!_command) {
        auto field = std::make_unique<TextField>();
        field->setType(display::TextFieldType::Input);
        field->setDefaultTextFormat(formatOf(_style, _style.commandLineColor));
        field->setBackground(true);
        field->setBackgroundColor(_style.commandLineBackground);
        field->setPrompt(_style.commandLinePrompt);
        field->setPromptColor(_style.commandLinePromptColor);
        _command = &addChild(std::move(field));
        _onCommand += _command->subscribe(input::KeyboardEvent::KEY_DOWN,
                                          [this](input::KeyboardEvent& e) { commandKey(e); });
    }
    _command->move(0, _settings.height - _style.commandLineHeight);
    _command->setWidth(width);
    _command->setHeight(_style.commandLineHeight);
}

void ConsoleView::layoutRows(double width) {
    const std::size_t n = rowsThatFit();
    while (_rows.size() > n) {
        (void)removeChild(*_rows.back().field);
        _rows.pop_back();
    }
    while (_rows.size() < n) {
        auto field = std::make_unique<TextField>();
        field->setSelectable(false);
        field->setMouseEnabled(false);
        field->setWidth(std::max(0.0, width - 2 * _style.padding));
        field->setHeight(_style.rowHeight);
        field->move(_style.padding, _style.padding + double(_rows.size()) * _style.rowHeight);
        _rows.push_back(Row{&addChildAt(std::move(field), _rows.size())});
    }
    if (width != _laidWidth)
        for (Row& r : _rows) r.field->setWidth(std::max(0.0, width - 2 * _style.padding));

    // The newest shown lines, `scroll` rows back, oldest at the top.
    _scroll = std::min(_scroll, maxScroll());
    std::size_t skip = _scroll;
    std::vector<const ConsoleLine*> lines;
    lines.reserve(n);
    for (std::size_t i = _history.size(); i-- > 0 && lines.size() < n;) {
        const ConsoleLine& line = _history[i];
        if (!shown(line)) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        lines.push_back(&line);
    }
    for (std::size_t r = 0; r < n; ++r) show(_rows[r], r < lines.size() ? lines[lines.size() - 1 - r] : nullptr);
}

void ConsoleView::show(Row& row, const ConsoleLine* line) {
    if (!line) {
        if (row.id == 0) return;
        row.id = 0;
        row.count = 0;
        row.field->setText("");
        return;
    }
    if (row.id == line->id && row.count == line->count) return;
    row.id = line->id;
    row.count = line->count;
    const std::string prefix = "[" + line->channel + "] " + std::string(levelName(line->level)) + ": ";
    const std::string suffix = line->count > 1 ? " (\xC3\x97" + std::to_string(line->count) + ")" : "";
    row.field->setDefaultTextFormat(formatOf(_style, _style.colorOf(line->level)));
    // Mark-up goes through the display's own subset; everything else shows as written.
    if (line->html)
        row.field->setHtmlText(display::HtmlText::escape(prefix) + line->text + display::HtmlText::escape(suffix));
    else
        row.field->setText(prefix + line->text + suffix);
}

void ConsoleView::reply(std::string text) {
    _history.add(Level::Info, kChannel, {std::move(text)});
    _scroll = 0;
    changed();
}

void ConsoleView::runCommand(std::string_view command) {
    const auto w = words(command);
    if (w.empty()) return;
    if (w[0] == "clear" && w.size() == 1) {
        _history.clear();
        _scroll = 0;
        changed();
        return;
    }
    if (w[0] == "levels") {
        if (w.size() > 1) {
            std::array<bool, kLevelCount> chosen{};
            if (w.size() == 2 && w[1] == "all") {
                chosen.fill(true);
            } else {
                for (std::size_t i = 1; i < w.size(); ++i) {
                    const auto level = levelNamed(w[i]);
                    if (!level) return reply("levels takes all or level names: debug info warn error fatal");
                    chosen[static_cast<int>(*level)] = true;
                }
            }
            _levels = chosen;
        }
        std::string list;
        for (int i = 0; i < kLevelCount; ++i)
            if (_levels[i]) list += " " + std::string(levelName(static_cast<Level>(i)));
        return reply("levels shown:" + list);
    }
    reply("commands: " + std::string(kCommands));
}

void ConsoleView::keepOnTop(events::Event& e) {
    DisplayObjectContainer* p = parent();
    if (!_settings.alwaysOnTop || !p) return;
    const auto* node = dynamic_cast<const DisplayObject*>(e.target());
    if (node && node != this && node->parent() != p) return;
    if (p->getChildIndex(*this) + 1 != p->numChildren()) p->setChildIndex(*this, p->numChildren() - 1);
}

void ConsoleView::pressed(input::MouseEvent& e) {
    display::Stage* s = stage();
    if (!open() || !s || (_command && e.target() == _command)) return;
    _dragY = e.stageY();
    _dragScroll = _scroll;
    _drag.release();
    _drag += s->subscribe(input::MouseEvent::MOUSE_MOVE, [this](input::MouseEvent& m) {
        const double rows = std::round((m.stageY() - _dragY) / _style.rowHeight);
        const double to = double(_dragScroll) + rows;
        setScroll(to > 0 ? static_cast<std::size_t>(to) : 0);
    });
    _drag += s->subscribe(input::MouseEvent::MOUSE_UP, [this] { _drag.release(); });
}

void ConsoleView::commandKey(input::KeyboardEvent& e) {
    const std::size_t page = std::max<int>(1, int(rowsThatFit()) - _style.pageOverlap);
    switch (e.keyCode()) {
        case input::Keyboard::ENTER: {
            e.preventDefault();
            const std::string text = _command->text();
            _command->setText("");
            runCommand(text);
            break;
        }
        case input::Keyboard::PAGE_UP: setScroll(_scroll + page); break;
        case input::Keyboard::PAGE_DOWN: setScroll(_scroll > page ? _scroll - page : 0); break;
        default: break;
    }
}

}  // namespace platform::console
