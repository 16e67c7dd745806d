#pragma once

#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/console/Console.h"
#include "platform/value/Value.h"

namespace base::console {

namespace detail {
inline std::string logText(std::string_view s) { return std::string(s); }
inline std::string logText(const std::string& s) { return s; }
inline std::string logText(const char* s) { return s ? std::string(s) : std::string("null"); }
inline std::string logText(bool b) { return b ? "true" : "false"; }
inline std::string logText(double d) { return platform::numberToString(d); }
inline std::string logText(float d) { return platform::numberToString(d); }
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string logText(T v) {
    return std::to_string(v);
}
inline std::string logText(const platform::Value& v) { return v.isString() ? std::string(v.asString()) : v.debugString(); }
inline std::string logText(const std::exception& e) { return e.what(); }
template <class T>
    requires requires(const T& t) {
        { t.toString() } -> std::convertible_to<std::string>;
    }
std::string logText(const T& v) {
    return v.toString();
}
}  // namespace detail

// A named channel of the console. Each level takes one or more values that make one line;
// a disabled channel drops its lines.
class ConsoleChannel {
public:
    explicit ConsoleChannel(std::string name) : _name(std::move(name)) {}
    virtual ~ConsoleChannel() = default;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] bool enabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    template <class... A>
    void debug(const A&... values) const {
        write(Console::Level::Debug, values...);
    }
    template <class... A>
    void info(const A&... values) const {
        write(Console::Level::Info, values...);
    }
    template <class... A>
    void warn(const A&... values) const {
        write(Console::Level::Warn, values...);
    }
    template <class... A>
    void error(const A&... values) const {
        write(Console::Level::Error, values...);
    }
    template <class... A>
    void fatal(const A&... values) const {
        write(Console::Level::Fatal, values...);
    }

    // One line of already formatted values.
    void log(Console::Level level, std::vector<std::string> strings) const;

private:
    template <class... A>
    void write(Console::Level level, const A&... values) const {
        if (!_enabled) return;
        log(level, std::vector<std::string>{detail::logText(values)...});
    }

    std::string _name;
    bool _enabled = true;
};

}  // namespace base::console
