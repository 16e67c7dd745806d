#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui::views::Sync::dialin {

// One number of a room: as sent (blanks, dashes and "+" kept) and its decoded label.
struct PhoneEntry {
    std::string number;
    std::string label;
};

// A phone label's escapes: "%uXXXX" and "%XX" give the character of that code; anything else,
// a lone "%" included, stands for itself.
[[nodiscard]] std::string decodeLabel(std::string_view label);
// Whether a number may be dialled: digits, "+*#;()", blanks and dashes, 1 to 32 of them.
[[nodiscard]] bool dialable(std::string_view number);
// "number|label,number|label", in order and untrimmed; an entry without "|" has an empty label.
// Entries whose number cannot be dialled are left out, each with a warning on the channel "DialIn".
[[nodiscard]] std::vector<PhoneEntry> phoneEntries(std::string_view phoneNumbers);
// The dialler's address of a dialable number: "tel://", its blanks dropped, "#" and anything
// outside the dial characters percent-encoded; "" for a number that cannot be dialled.
[[nodiscard]] std::string telAddress(std::string_view number);
// Drops a leading "N. " numbering from a step heading, for places that number the steps beside it.
[[nodiscard]] std::string withoutNumbering(std::string_view heading);

// Display HTML in a colour: `html` wrapped in a FONT tag of 0xRRGGBB.
[[nodiscard]] std::string inColor(std::uint32_t color, const std::string& html);

}  // namespace ui::views::Sync::dialin
