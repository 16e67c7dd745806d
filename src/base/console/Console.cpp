#include "base/console/Console.h"

#include <iostream>
#include <memory>

#include "base/log/LogRedactor.h"
#include "base/utils/Utf8.h"
#include "platform/console/ConsoleView.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"

namespace base::console {

namespace {
Console*& installed() {
    static Console* current = nullptr;
    return current;
}
Console& fallback() {
    static Console console;
    return console;
}

static_assert(static_cast<int>(Console::Level::Debug) == static_cast<int>(platform::console::Level::Debug) &&
              static_cast<int>(Console::Level::Warn) == static_cast<int>(platform::console::Level::Warn) &&
              static_cast<int>(Console::Level::Error) == static_cast<int>(platform::console::Level::Error) &&
              static_cast<int>(Console::Level::Fatal) == static_cast<int>(platform::console::Level::Fatal));

platform::console::ConsoleView::Settings viewSettings(const Console::Settings& s) {
    return {s.width, s.height, s.alwaysOnTop, s.commandLine, s.maxLines, s.maxLineLength};
}
}  // namespace

Console::~Console() {
    if (installed() == this) installed() = nullptr;
    _life.release();
    if (auto* view = _view.get())
        if (auto* parent = view->parent()) (void)parent->removeChild(*view);
}

Console& Console::get() {
    Console* c = installed();
    return c ? *c : fallback();
}

void Console::install(Console* console) { installed() = console; }

std::string_view Console::levelName(Level level) {
    return platform::console::levelName(static_cast<platform::console::Level>(level));
}

void Console::line(Level level, std::vector<std::string> strings, const std::string& channel) {
    log::LogRedactor::redactParts(strings);
    addLine(strings, static_cast<int>(level), channel);
}

void Console::addLine(const std::vector<std::string>& strings, int priority, const std::string& channel,
                      bool isRepeating, bool html, int /*stacks*/) {
    if (!kDebugBuild && !_visible) return;
    if (auto* view = _view.get()) {
        view->addLine(platform::console::levelOf(priority), channel, strings, html, isRepeating);
        return;
    }
    std::string text;
    text.reserve(64);
    text += '[';
    text += channel;
    text += "] ";
    text += platform::console::levelName(platform::console::levelOf(priority));
    text += ':';
    for (const auto& s : strings) {
        text += ' ';
        text += s;
    }
    text += '\n';
    std::cerr << text;
}

void Console::start(std::string password) {
    _password = std::move(password);
    _typed.clear();
    _started = true;
}

void Console::start(platform::display::DisplayObject& main, std::string password) {
    start(std::move(password));
    if (_view) return;
    if (auto* stage = main.stage()) {
        attach(*stage);
    } else {
        _life += main.subscribe(platform::display::DisplayObject::ADDED_TO_STAGE, [this, &main] {
            if (!_view && main.stage()) attach(*main.stage());
        });
    }
    if (kDebugBuild) setVisible(true);
}

platform::console::ConsoleView* Console::view() const { return _view.get(); }

void Console::attach(platform::display::Stage& stage) {
    auto view = std::make_unique<platform::console::ConsoleView>(viewSettings(_settings));
    view->setOpen(_visible);
    _view = &stage.addChild(std::move(view));
    // Keys reach the focused node, or the stage itself when nothing has the focus: the first are
    // seen on their way down, the second at the stage.
    using platform::input::KeyboardEvent;
    _life += stage.subscribe(
        KeyboardEvent::KEY_DOWN, [this](KeyboardEvent& e) { watchKey(e); }, platform::events::Capture::Yes);
    _life += stage.subscribe(KeyboardEvent::KEY_DOWN, [this](KeyboardEvent& e) {
        if (e.eventPhase() == platform::events::EventPhase::AtTarget) watchKey(e);
    });
}

void Console::watchKey(const platform::input::KeyboardEvent& e) {
    const std::uint32_t c = e.charCode();
    if (c < 0x20 || c == 0x7F) return;
    std::string text;
    utils::utf8::append(text, c);
    typed(text);
}

void Console::typed(std::string_view text) {
    if (!_started || _password.empty()) return;
    for (char c : text) {
        _typed += c;
        if (_typed.size() > _password.size()) _typed.erase(0, _typed.size() - _password.size());
        if (_typed == _password) {
            _typed.clear();
            setVisible(!_visible);
        }
    }
}

void Console::setVisible(bool visible) {
    _visible = visible;
    if (auto* view = _view.get()) view->setOpen(visible);
}

void Console::setSettings(Settings settings) {
    if (!kDebugBuild) settings.commandLine = false;
    _settings = settings;
    if (auto* view = _view.get()) view->setSettings(viewSettings(_settings));
}

void Console::storeObject([[maybe_unused]] const std::string& name, [[maybe_unused]] void* object) {
#ifdef KEL_DEBUG_BUILD
    _store[name] = object;
#endif
}

void* Console::storedObject([[maybe_unused]] const std::string& name) const {
#ifdef KEL_DEBUG_BUILD
    auto it = _store.find(name);
    return it == _store.end() ? nullptr : it->second;
#else
    return nullptr;
#endif
}

}  // namespace base::console
