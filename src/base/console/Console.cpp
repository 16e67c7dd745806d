#include "base/console/Console.h"

#include <iostream>

#include "base/log/LogRedactor.h"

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
}  // namespace

Console::~Console() {
    if (installed() == this) installed() = nullptr;
}

Console& Console::get() {
    Console* c = installed();
    return c ? *c : fallback();
}

void Console::install(Console* console) { installed() = console; }

std::string_view Console::levelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
        case Level::Fatal: return "fatal";
        case Level::Info: break;
    }
    return "info";
}

void Console::line(Level level, std::vector<std::string> strings, const std::string& channel) {
    log::LogRedactor::redactParts(strings);
    addLine(strings, static_cast<int>(level), channel);
}

void Console::addLine(const std::vector<std::string>& strings, int priority, const std::string& channel,
                      bool /*isRepeating*/, bool /*html*/, int /*stacks*/) {
    if (!kDebugBuild && !_visible) return;
    std::string text;
    text.reserve(64);
    text += '[';
    text += channel;
    text += "] ";
    text += levelName(static_cast<Level>(priority >= 0 && priority <= 4 ? priority : 0));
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

void Console::setVisible(bool visible) { _visible = visible; }

void Console::setSettings(Settings settings) {
    if (!kDebugBuild) settings.commandLine = false;
    _settings = settings;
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
