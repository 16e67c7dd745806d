#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/html/HTMLTools.h"

using base::html::HTMLTools;
using base::html::HTMLToolsConvertOptions;

TEST(HTMLTools, bracketMarkupToDisplayHtml) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Line one[br]line two", "Line one<br>line two"},
        {"[b]bold[/b]", "<b>bold</b>"},
        {"[strong]x[/strong] [em]y[/em]", "<b>x</b> <i>y</i>"},
        {"[font color='#ff0000']red[/font]", "<font color='#ff0000'>red</font>"},  // the colour stays
        {"[[b] [] [", "<<b> [] ["},
        {"#rsquo;", "'"},
        {"#eacute;t#eacute; ##039; #; # ;", "&eacute;t&eacute; &#039; #; & ;"},
        {"[p\nclass='x']", "<p\nclass='x'>"},
    };
    for (const auto& c : cases) EXPECT_EQ(HTMLTools::getHTMLText(c.in), c.out) << c.in;
}

TEST(HTMLTools, linksAndEmailsWhenAsked) {
    HTMLToolsConvertOptions links;
    links.findLinks = true;
    EXPECT_EQ(HTMLTools::getHTMLText("voir www.kel.ca/aide/page.html?x=1 ici", links),
              "voir <a href='http://www.kel.ca/aide/page.html?x=1'>www.kel.ca/aide/page.html?x=1</a> ici");
    EXPECT_EQ(HTMLTools::getHTMLText("WWW.KEL.CA/a", links), "<a href='WWW.KEL.CA/a'>WWW.KEL.CA/a</a>");
    links.linkCSSClass = "lien";
    EXPECT_EQ(HTMLTools::getHTMLText("https://10.0.0.1/x (ok)", links),
              "<a href='https://10.0.0.1/x' class='lien'>https://10.0.0.1/x</a> (ok)");

    HTMLToolsConvertOptions emails;
    emails.findEmails = true;
    EXPECT_EQ(HTMLTools::getHTMLText("a@kel.ca", emails), "a@kel.ca");
    EXPECT_EQ(HTMLTools::getHTMLText("ab@kel.ca", emails), "<a href='mailto:ab@kel.ca'>ab@kel.ca</a>");
    EXPECT_EQ(HTMLTools::getHTMLText("jo.e@kel.info", emails), "<a href='mailto:jo.e@kel.inf'>jo.e@kel.inf</a>o");
}

// Long runs once made the backtracking matchers recurse once per character (a crash past
// 30 KB) or try every split of a word (seconds for 20 KB).
TEST(HTMLTools, addressesInLongTextsAreFoundWithoutBacktracking) {
    HTMLToolsConvertOptions links;
    links.findTags = links.findSpecialChars = links.fixFlashLimitations = false;
    links.findLinks = true;
    HTMLToolsConvertOptions emails = links;
    emails.findLinks = false;
    emails.findEmails = true;
    const std::string path = "http://kel.ca/" + std::string(200'000, 'p');
    const std::string word(200'000, 'w');
    std::string schemes;
    for (int i = 0; i < 30'000; ++i) schemes += "http://";
    struct Case {
        const HTMLToolsConvertOptions& options;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {links, path, "<a href='" + path + "'>" + path + "</a>"},
        {links, schemes, schemes},
        {links, schemes + "kel.ca", "<a href='" + schemes + "kel.ca'>" + schemes + "kel.ca</a>"},
        {emails, word, word},
        {emails, word + "@kel.ca", "<a href='mailto:" + word + "@kel.ca'>" + word + "@kel.ca</a>"},
        {emails, "ab@" + word, "ab@" + word},
    };
    for (const auto& c : cases) EXPECT_EQ(HTMLTools::getHTMLText(c.in, c.options), c.out) << c.in.substr(0, 40);
}

TEST(HTMLTools, encodeRoundTripsAndEscapes) {
    EXPECT_EQ(HTMLTools::encodeHTML("<b>x</b> &amp; y"), "[b]x[/b] #amp; y");
    EXPECT_EQ(HTMLTools::getHTMLText(HTMLTools::encodeHTML("<b>x</b> &amp; y")), "<b>x</b> &amp; y");
    EXPECT_EQ(HTMLTools::escapeText(" a<b & c>d "), " a&lt;b &amp; c&gt;d ");
    EXPECT_EQ(HTMLTools::unescapeText("&amp;&lt;&#233;&#x41;&bogus;"), "&<éA&bogus;");
    EXPECT_EQ(HTMLTools::unescapeText("text<b>x</b>"), "text");
    EXPECT_EQ(HTMLTools::unescapeText("<b>x</b>"), std::nullopt);
    EXPECT_THROW((void)HTMLTools::unescapeText(""), std::invalid_argument);
}

TEST(HTMLTools, cleansTextFieldHtml) {
    EXPECT_EQ(HTMLTools::flashHTMLCleanUp("<P ALIGN=\"LEFT\"><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\" "
                                          "LETTERSPACING=\"0\" KERNING=\"0\">x</FONT></P>"),
              "<P><FONT FACE=\"Arial\" SIZE=\"12\" COLOR=\"#000000\">x</FONT></P>");
    EXPECT_EQ(HTMLTools::flashHTMLCleanUp("a   b"), "a  b");  // one pass over pairs of spaces
}
