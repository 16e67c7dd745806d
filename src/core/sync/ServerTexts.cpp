/*
 * Cuts over-long texts by counting UTF-8 characters, and gathers the cuts of one message into a
 * single warning written on destruction.
 */
#include "core/sync/ServerTexts.h"

#include "base/utils/Utf8.h"

namespace core::sync {

bool ServerTexts::cut(std::string& text, std::size_t maxChars) {
    if (text.size() <= maxChars) return false;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are not counted: "été" is 5 bytes but 3 characters, so a cap of 3
        // keeps it and a cap of 2 gives "ét…".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars++ == maxChars) {
            text.resize(i);
            text += kCutMark;
            return true;
        }
    }
    return false;
}

ServerTexts::~ServerTexts() {
    if (_cuts == 0) return;
    // An exception leaving a destructor would end the program, so a failed log line is dropped.
    try {
        _log.warn(_source + ": " + std::to_string(_cuts) + " texte(s) trop long(s) coupé(s), dont " + _first);
    } catch (...) {
    }
}

std::string ServerTexts::capped(std::string text, std::size_t maxChars, std::string_view field) {
    if (text.size() <= maxChars) return text;
    // Counted before the cut, which overwrites the original length.
    const std::size_t length = base::utils::utf8::count(text);
    if (cut(text, maxChars)) noteCut(field, length, maxChars);
    return text;
}

void ServerTexts::noteCut(std::string_view field, std::size_t length, std::size_t max) {
    if (_cuts++ == 0)
        _first = std::string(field) + " (" + std::to_string(length) + " caractères, maximum " + std::to_string(max) + ")";
}

}  // namespace core::sync
