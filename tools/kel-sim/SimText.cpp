#include "kel-sim/SimText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace kelsim {

namespace {

const char* kHex = "0123456789ABCDEF";

void escapeByte(std::string& out, unsigned char c) {
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
}

std::vector<long> numbersOf(std::string_view text) {
    std::vector<long> out;
    long cur = 0;
    bool in = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            if (cur < 100000000) cur = cur * 10 + (ch - '0');
            in = true;
        } else if (in) {
            out.push_back(cur);
            cur = 0;
            in = false;
        }
    }
    if (in) out.push_back(cur);
    return out;
}

}  // namespace

std::string SimText::formEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c != 0 && (std::isalnum(c) || std::strchr("-_.!*()", c) != nullptr)) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            escapeByte(out, c);
        }
    }
    return out;
}

std::string SimText::percentEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out.push_back(static_cast<char>(c));
        else escapeByte(out, c);
    }
    return out;
}

std::string SimText::localDateTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string SimText::w3cDateTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    long off = tm.tm_gmtoff / 60;
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", off < 0 ? '-' : '+', (off < 0 ? -off : off) / 60,
                  (off < 0 ? -off : off) % 60);
    return std::string(buf) + zone;
}

std::time_t SimText::parseLocalDate(std::string_view text) {
    std::vector<long> n = numbersOf(text);
    if (n.size() < 3) return -1;
    n.resize(6, 0);
    std::tm tm{};
    tm.tm_year = static_cast<int>(n[0]) - 1900;
    tm.tm_mon = static_cast<int>(n[1]) - 1;
    tm.tm_mday = static_cast<int>(n[2]);
    tm.tm_hour = static_cast<int>(n[3]);
    tm.tm_min = static_cast<int>(n[4]);
    tm.tm_sec = static_cast<int>(n[5]);
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::vector<long> SimText::versionParts(std::string_view text) {
    std::vector<long> n = numbersOf(text);
    n.resize(4, 0);
    return n;
}

int SimText::compareVersions(std::string_view a, std::string_view b) {
    std::vector<long> x = versionParts(a), y = versionParts(b);
    for (std::size_t i = 0; i < 4; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

std::string SimText::asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string SimText::trim(std::string_view text) {
    const char* ws = " \t\r\n";
    std::size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = text.find_last_not_of(ws);
    return std::string(text.substr(b, e - b + 1));
}

}  // namespace kelsim
