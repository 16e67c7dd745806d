#pragma once

#include <string>
#include <vector>

#include "platform/display/TextFormat.h"

namespace platform::display {

// A stretch of text in one format (every field set).
struct TextRun {
    std::string text;  // UTF-8
    TextFormat format;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// One line break to the next: its runs and the format it started with, which gives its
// alignment, indent and leading, and the height of an empty paragraph.
struct TextParagraph {
    TextFormat format;
    std::vector<TextRun> runs;

    void append(std::string_view text, const TextFormat& f) {
        if (text.empty()) return;
        if (!runs.empty() && runs.back().format == f)
            runs.back().text += text;
        else
            runs.push_back({std::string(text), f});
    }
    [[nodiscard]] bool empty() const { return runs.empty(); }
    friend bool operator==(const TextParagraph&, const TextParagraph&) = default;
};

}  // namespace platform::display
