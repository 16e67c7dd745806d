#pragma once

#include <string>
#include <vector>

#include "base/console/Console.h"

namespace kel::test {

// Installs itself as the console for its lifetime and keeps every line it receives.
class LogCapture : public base::console::Console {
public:
    struct Line {
        std::vector<std::string> strings;
        int priority;
        std::string channel;
        [[nodiscard]] std::string text() const {
            std::string out;
            for (std::size_t i = 0; i < strings.size(); ++i) out += (i ? " " : "") + strings[i];
            return out;
        }
    };

    LogCapture() : _previous(&Console::get()) { install(this); }
    ~LogCapture() override { install(_previous == this ? nullptr : _previous); }

    void addLine(const std::vector<std::string>& strings, int priority, const std::string& channel, bool, bool,
                 int) override {
        lines.push_back(Line{strings, priority, channel});
    }

    // Whether some line, written "channel|text", holds `part`.
    [[nodiscard]] bool has(const std::string& part) const {
        for (const auto& l : lines)
            if ((l.channel + "|" + l.text()).find(part) != std::string::npos) return true;
        return false;
    }

    // Lines of one channel.
    [[nodiscard]] std::vector<Line> of(const std::string& channel) const {
        std::vector<Line> out;
        for (const auto& l : lines)
            if (l.channel == channel) out.push_back(l);
        return out;
    }

    std::vector<Line> lines;

private:
    Console* _previous;
};

}  // namespace kel::test
