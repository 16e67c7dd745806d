#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "base/app/App.h"
#include "base/ui/Language.h"
#include "base/xml/TextsXML.h"
#include "platform/host/Host.h"
#include "support/LogCapture.h"
#include "support/Loop.h"

using base::xml::TextsXML;

namespace {

// The build kind the lookups follow.
struct Build : base::app::App {
    static void debug(bool on) { setDebugBuild(on); }
};

class TextsXMLTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::host::HostSettings s;
        s.packageDir = std::string(std::getenv("KEL_SOURCE_DIR")) + "/tests/base/xml/package";
        platform::host::Host::get().configure(s);
        for (const char* type : {TextsXML::TEXT_LOADED, TextsXML::TEXT_LOAD_ERROR, TextsXML::TEXT_PARSE_ERROR})
            texts.addEventListener(type, platform::events::Listener::of(this, type, [this](platform::events::Event& e) {
                                       seen.push_back(e.type());
                                   }));
    }
    void TearDown() override {
        Build::debug(false);
        platform::host::Host::get().configure({});
    }
    void loadAndWait(const std::string& path) {
        seen.clear();
        texts.load(path);
        ASSERT_TRUE(kel::test::runUntil([&] { return !seen.empty(); }));
    }

    base::ui::Language english{"en", "CA"};
    TextsXML texts{&english};
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(TextsXMLTest, pathsFindTextsListsAttributesAndMarkup) {
    loadAndWait(TextsXML::languageFilePath("en-CA"));
    ASSERT_EQ(seen, std::vector<std::string>{TextsXML::TEXT_LOADED});
    EXPECT_EQ(texts.getText("views.viewHome.suggestion.title"), "Send us your comments");
    EXPECT_EQ(texts.getText("date.months"),
              "January,February,March,April,May,June,July,August,September,October,November,December");
    EXPECT_EQ(texts.getText("views.viewHome.languages.0@value"), "fr-CA");
    EXPECT_EQ(texts.getText("views.viewHome.languages.2"), "English");
    EXPECT_EQ(texts.getText("views.viewHome.languages.item@value"), "fr-CAfr-FRen-CA");
    EXPECT_TRUE(texts.getText("views.viewHome").starts_with("<viewHome><title>Welcome</title>"));
    EXPECT_EQ(texts.getText("windows.backButton"), "Back");
}

TEST_F(TextsXMLTest, textsPerLanguageAnswerInTheLookupsLanguage) {
    loadAndWait("assets/mobile_en-CA.xml");
    base::ui::Language french("fr", "CA");
    base::ui::Language german("de", "DE");
    EXPECT_EQ(texts.getText("views.viewLogin.greeting"), "Hello");
    EXPECT_EQ(texts.getText("views.viewLogin.greeting", &french), "Bonjour");
    EXPECT_EQ(texts.getText("views.viewLogin.greeting", &german), "<greeting><fr>Bonjour</fr><en>Hello</en></greeting>");
    EXPECT_EQ(texts.getText("views.viewLogin.farewell"), "Goodbye");
    EXPECT_EQ(texts.getText("views.viewLogin.farewell", &french), "Au revoir");
    // The shared language is seen at once.
    english.setLanguage("fr");
    EXPECT_EQ(texts.getText("views.viewLogin.greeting"), "Bonjour");
}

// A text the file lacks is the English one, then its path, in every build, with one line per
// path: an incomplete file still gives every screen its texts.
TEST_F(TextsXMLTest, aMissingTextFallsBackToTheEnglishTextThenItsPath) {
    loadAndWait("assets/mobile_fr-CA.xml");
    ASSERT_EQ(seen, std::vector<std::string>{TextsXML::TEXT_LOADED});
    kel::test::LogCapture log;
    for (bool debug : {true, false}) {
        Build::debug(debug);
        EXPECT_EQ(texts.getText("views.viewHome.title"), "Bienvenue");
        EXPECT_EQ(texts.getText("windows.cancelButton"), "Cancel");
        EXPECT_EQ(texts.getText("views.viewHome.languages.0@value"), "fr-CA");
        EXPECT_EQ(texts.getText("views.viewHome.nothing"), "views.viewHome.nothing");
        EXPECT_EQ(texts.getText("views.viewHome.languages.7"), "views.viewHome.languages.7") << "past the end";
        EXPECT_EQ(texts.getText("views.viewHome.nothing@value"), "");
    }
    std::vector<std::string> lines;
    for (const auto& l : log.of("TextsXML")) lines.push_back(l.text());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Impossible d'extraire le texte 'windows.cancelButton': le texte anglais le remplace.",
                         "Impossible d'extraire le texte 'views.viewHome.languages.0@value': le texte anglais le "
                         "remplace.",
                         "Impossible d'extraire le texte 'views.viewHome.nothing': son chemin le remplace.",
                         "Impossible d'extraire le texte 'views.viewHome.languages.7': son chemin le remplace."}));
}

TEST_F(TextsXMLTest, aMissingTextOfTheEnglishFileIsItsPath) {
    loadAndWait("assets/mobile_en-CA.xml");
    kel::test::LogCapture log;
    EXPECT_EQ(texts.getText("views.viewHome.nothing"), "views.viewHome.nothing");
    // An index too large to count once ended the program; it is past every end.
    EXPECT_EQ(texts.getText("views.viewHome.languages.184467440737095516160"),
              "views.viewHome.languages.184467440737095516160");
    EXPECT_EQ(texts.getText("views.99999999999999999999999999@value"), "");
    EXPECT_TRUE(log.has("TextsXML|Impossible d'extraire le texte 'views.viewHome.nothing': son chemin le remplace."));
    log.lines.clear();
    EXPECT_EQ(texts.getText("views.viewHome.nothing@value"), "");
    EXPECT_EQ(texts.getText("views.viewHome.nothing"), "views.viewHome.nothing");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(TextsXMLTest, htmlTextsTurnTheBracketMarkupIntoHtml) {
    loadAndWait("assets/mobile_en-CA.xml");
    const std::string html = texts.getHTMLText("views.viewLogin.help");
    EXPECT_EQ(html.find("[br]"), std::string::npos) << html;
    EXPECT_NE(html.find("<br"), std::string::npos) << html;
}

TEST_F(TextsXMLTest, failedLoadsAreReportedAndKeepThePreviousTexts) {
    loadAndWait("assets/mobile_en-CA.xml");
    loadAndWait("assets/mobile_fr-FR.xml");  // not in the fixture
    EXPECT_EQ(seen, std::vector<std::string>{TextsXML::TEXT_LOAD_ERROR});
    loadAndWait("assets/mobile_broken.xml");
    EXPECT_EQ(seen, std::vector<std::string>{TextsXML::TEXT_PARSE_ERROR});
    EXPECT_EQ(texts.getText("windows.cancelButton"), "Cancel");

    seen.clear();
    EXPECT_THROW(texts.load(std::nullopt), std::invalid_argument);
    EXPECT_EQ(seen, std::vector<std::string>{TextsXML::TEXT_LOAD_ERROR});
}

TEST_F(TextsXMLTest, lookupsBeforeAnyFileFailLikeAMissingPath) {
    EXPECT_EQ(texts.getText("views.viewHome.title"), "Welcome");
}

TEST(TextsXMLLanguage, theFileIsOneOfTheThreeKnownOnes) {
    struct Case {
        const char* language;
        const char* localization;
        const char* code;
    };
    for (const Case& c : {Case{"fr", "FR", "fr-FR"}, Case{"FR", "be", "fr-FR"}, Case{"fr", "CH", "fr-FR"},
                          Case{"fr", "LU", "fr-FR"}, Case{"fr", "CA", "fr-CA"}, Case{"fr", "SN", "fr-CA"},
                          Case{"en", "US", "en-CA"}, Case{"de", "FR", "en-CA"}, Case{"", "", "en-CA"}})
        EXPECT_EQ(TextsXML::languageCodeFor(c.language, c.localization), c.code) << c.language << c.localization;
    EXPECT_EQ(TextsXML::languageFilePath("fr-FR"), "assets/mobile_fr-FR.xml");
    EXPECT_EQ(TextsXML::languageFilePath("../../etc/passwd"), "assets/mobile_en-CA.xml");
}
