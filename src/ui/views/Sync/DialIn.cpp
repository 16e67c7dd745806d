/*
 * Turns the phone list of a room into entries that can be shown and dialled, and prepares text for
 * display HTML. The list is cut at commas, each part at its first bar; the number must pass the
 * dialling check and the label has its escapes decoded. The same check guards the building of the
 * dialler's address, so the two agree on what a number is. Apart from the shared log channel, the
 * functions keep no state.
 */
#include "ui/views/Sync/DialIn.h"

#include <algorithm>
#include <cstdint>

#include "base/log/ConsoleChannelORU.h"

namespace ui::views::Sync::dialin {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code's UTF-8 form; a surrogate or a code beyond Unicode gives the replacement character.
void appendUtf8(std::string& out, std::uint32_t code) {
    // Each branch puts the high bits in the lead byte and six bits in each following one. For 0xE9
    // the second branch gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The hexadecimal number of `digits` characters at `at`, or -1.
int hexAt(std::string_view text, std::size_t at, std::size_t digits) {
    // Too few characters left counts as a failure, so callers may pass a position at or past the
    // end. With the 2 or 4 digits used here the value fits an int, and -1 can't be mistaken for a
    // code.
    if (at + digits > text.size()) return -1;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int v = hexValue(text[at + i]);
        if (v < 0) return -1;
        value = value * 16 + v;
    }
    return value;
}

const base::log::ConsoleChannelORU& channel() {
    // Created at the first warning and then shared by later ones.
    static const base::log::ConsoleChannelORU c("DialIn");
    return c;
}

}  // namespace

std::string decodeLabel(std::string_view label) {
    std::string out;
    out.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '%') {
            if (i + 1 < label.size() && (label[i + 1] == 'u' || label[i + 1] == 'U')) {
                // A "%u" without four hexadecimal digits falls through to the two-digit test,
                // which fails on the "u", and the "%" is then copied as it stands.
                if (const int code = hexAt(label, i + 2, 4); code >= 0) {
                    appendUtf8(out, std::uint32_t(code));
                    // Five here and one from the loop step over the six characters of "%u00E9".
                    i += 5;
                    continue;
                }
            }
            if (const int code = hexAt(label, i + 1, 2); code >= 0) {
                // The two digits are a character code, not a raw byte: "%E9" becomes the two UTF-8
                // bytes of U+00E9.
                appendUtf8(out, std::uint32_t(code));
                i += 2;
                continue;
            }
        }
        out += label[i];
    }
    return out;
}

bool dialable(std::string_view number) {
    if (number.size() > 32) return false;
    bool digit = false;
    for (char c : number) {
        if (c >= '0' && c <= '9') {
            digit = true;
            continue;
        }
        if (c != '+' && c != '*' && c != '#' && c != ';' && c != '(' && c != ')' && c != ' ' && c != '-')
            return false;
    }
    // At least one digit is required, so an empty number or a lone "+" is refused.
    return digit;
}

std::vector<PhoneEntry> phoneEntries(std::string_view phoneNumbers) {
    std::vector<PhoneEntry> entries;
    if (phoneNumbers.empty()) return entries;
    std::size_t start = 0;
    std::size_t index = 0;
    // The `<=` lets a trailing comma yield a last, empty entry: for "12|A," the start reaches 5,
    // the size, and entry 2 is warned about and left out.
    while (start <= phoneNumbers.size()) {
        const auto comma = phoneNumbers.find(',', start);
        const std::string_view entry =
            phoneNumbers.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const auto bar = entry.find('|');
        const std::string_view number = entry.substr(0, bar);
        if (dialable(number)) {
            entries.push_back({std::string(number),
                               bar == std::string_view::npos ? std::string() : decodeLabel(entry.substr(bar + 1))});
        } else {
            // Gives the position among all entries, refused ones included, and not the number
            // itself.
            channel().warn("numéro " + std::to_string(index + 1) + " écarté: il ne peut pas être composé");
        }
        ++index;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return entries;
}

std::string telAddress(std::string_view number) {
    if (!dialable(number)) return {};
    static const char* digits = "0123456789ABCDEF";
    std::string address = "tel://";
    for (char c : number) {
        if (c == ' ') continue;
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '-' || c == '(' || c == ')' || c == ';') {
            address += c;
        } else {
            // After the check above only "#" gets here, and its code 0x23 gives "%23".
            address += '%';
            address += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
            address += digits[static_cast<unsigned char>(c) & 0xF];
        }
    }
    return address;
}

std::string withoutNumbering(std::string_view heading) {
    std::size_t i = 0;
    while (i < heading.size() && heading[i] >= '0' && heading[i] <= '9') ++i;
    // Without digits followed by a dot and a blank the heading is returned whole: "2. Code"
    // becomes "Code", while "2.5 m" and "2." are unchanged.
    if (i == 0 || i + 1 >= heading.size() || heading[i] != '.' || heading[i + 1] != ' ') return std::string(heading);
    i += 2;
    while (i < heading.size() && heading[i] == ' ') ++i;
    return std::string(heading.substr(i));
}

std::string inColor(std::uint32_t color, const std::string& html) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex = "#";
    // Writes six digits from the highest down, so 0x72C6FF gives "#72C6FF"; bits above the 24 of
    // the colour are ignored. `html` goes in as it is, so callers escape plain text first.
    for (int shift = 20; shift >= 0; shift -= 4) hex += digits[(color >> shift) & 0xF];
    return "<FONT COLOR='" + hex + "'>" + html + "</FONT>";
}

}  // namespace ui::views::Sync::dialin
