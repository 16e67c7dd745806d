#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/console/ConsoleChannel.h"

namespace core::sync {

// The caps on texts the servers send, one per field, in characters: a longer text is cut at a
// character's boundary and marked with "…". One message (a call, a shared-object synchronisation)
// reads its texts through one ServerTexts, which logs one line for all it cut, when it goes.
class ServerTexts {
public:
    static constexpr std::size_t kMaxNameChars = 256;        // a user's names, a chat sender's name
    static constexpr std::size_t kMaxChatChars = 10'000;     // one chat message
    static constexpr std::size_t kMaxQuestionChars = 2'000;  // a poll's question
    static constexpr std::size_t kMaxAnswerChars = 500;      // one answer of a poll
    static constexpr std::size_t kMaxAnswers = 100;          // the answers of one poll
    static constexpr std::size_t kMaxReasonChars = 2'000;    // the message and reason of a session's end
    static constexpr std::string_view kCutMark = "\xE2\x80\xA6";

    // `text` cut to `maxChars` characters with the mark after them; false when it was shorter.
    static bool cut(std::string& text, std::size_t maxChars);

    ServerTexts(std::string_view source, const base::console::ConsoleChannel& log) : _source(source), _log(log) {}
    ~ServerTexts();
    ServerTexts(const ServerTexts&) = delete;
    ServerTexts& operator=(const ServerTexts&) = delete;

    // The text within its field's cap; a cut is noted for the line.
    [[nodiscard]] std::string capped(std::string text, std::size_t maxChars, std::string_view field);
    // Notes a cut made by the caller (a list shortened to its cap).
    void noteCut(std::string_view field, std::size_t length, std::size_t max);

private:
    std::string _source;
    const base::console::ConsoleChannel& _log;
    std::size_t _cuts = 0;
    std::string _first;
};

}  // namespace core::sync
