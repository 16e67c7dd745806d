// libFuzzer target for the HTML helpers: no text makes them fail, and web and e-mail addresses
// are found exactly where the patterns they implement would find them (checked against
// std::regex on short texts, where its backtracking stays shallow).
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "base/html/HTMLTools.h"

using base::html::HTMLTools;
using base::html::HTMLToolsConvertOptions;

namespace {

constexpr std::size_t kOracleMax = 256;

std::string withRegex(const std::string& text, const std::regex& re, const std::string& before, bool www) {
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.cbegin(), text.cend(), re), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        const std::string a = (*it)[0].str();
        const std::string href = www && a.rfind("www.", 0) == 0 ? "http://" + a : a;
        out += "<a href='" + before + href + "'>" + a + "</a>";
        last = (*it)[0].second;
    }
    out.append(last, text.cend());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    HTMLToolsConvertOptions all;
    all.findLinks = all.findEmails = true;
    all.linkCSSClass = "l";
    (void)HTMLTools::getHTMLText(text, all);
    (void)HTMLTools::encodeHTML(text);
    (void)HTMLTools::escapeText(text);
    (void)HTMLTools::flashHTMLCleanUp(text);
    if (!text.empty()) (void)HTMLTools::unescapeText(text);
    if (size > kOracleMax) return 0;

    static const std::regex link("(?:(?:telnet|http|ftp|https|ftps|sftp)://|www.)+"
                                 "(?:[\\w.\\-]+[.s][a-z]{2,6}|\\d{1,3}[.s]\\d{1,3}[.s]\\d{1,3}[.s]\\d{1,3})"
                                 "(?:/[&%.\\-/-~]*)?",
                                 std::regex::ECMAScript | std::regex::icase);
    static const std::regex email("\\w[\\w.\\-]*\\w@\\w[\\w.\\-]*\\w\\.\\w{2,3}", std::regex::ECMAScript);
    HTMLToolsConvertOptions links;
    links.findTags = links.findSpecialChars = links.fixFlashLimitations = false;
    links.findLinks = true;
    if (HTMLTools::getHTMLText(text, links) != withRegex(text, link, "", true)) std::abort();
    HTMLToolsConvertOptions emails = links;
    emails.findLinks = false;
    emails.findEmails = true;
    if (HTMLTools::getHTMLText(text, emails) != withRegex(text, email, "mailto:", false)) std::abort();
    return 0;
}
