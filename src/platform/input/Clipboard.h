#pragma once

#include <functional>
#include <string>

namespace platform::input {

// The text clipboard of editable fields: the desktop's while a window is open, else one kept in
// memory (headless runs and tests).
class Clipboard {
public:
    using Reader = std::function<std::string()>;
    using Writer = std::function<void(const std::string&)>;

    [[nodiscard]] static std::string text();
    static void setText(const std::string& text);
    // Puts a system clipboard in place; empty functions go back to the one in memory.
    static void install(Reader reader, Writer writer);
};

}  // namespace platform::input
