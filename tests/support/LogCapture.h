#pragma once

#include <string>
#include <vector>

#include "base/console/Console.h"

namespace kel::test {

// Collects every console line while it lives ("channel|text").
class LogCapture : public base::console::Console {
public:
    LogCapture() { install(this); }
    ~LogCapture() override { install(nullptr); }
    void addLine(const std::vector<std::string>& strings, int priority, const std::string& channel) override {
        std::string text;
        for (const auto& s : strings) text += s;
        lines.push_back(channel + "|" + text);
        (void)priority;
    }
    [[nodiscard]] bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

}  // namespace kel::test
