// The three language files as shipped: the same texts in each, the lists the date screens split,
// the placeholders the callers replace, and every text path that the code asks for.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/xml/TextsXML.h"
#include "base/xml/XMLLoader.h"
#include "support/SourceFiles.h"

namespace fs = std::filesystem;
using base::xml::TextsXML;
using kel::test::readFile;
using kel::test::sourceDir;

namespace {

// Both pointers are null when the file does not parse, so tests check them before use.
struct LanguageFile {
    std::string code;
    std::unique_ptr<pugi::xml_document> doc;
    std::unique_ptr<TextsXML> texts;
};

// Built on the first call and then shared by the tests, so each file is read and parsed once per
// run.
const std::vector<LanguageFile>& files() {
    static const std::vector<LanguageFile> all = [] {
        std::vector<LanguageFile> out;
        for (const char* code : TextsXML::kLanguageCodes) {
            LanguageFile f{code, base::xml::XMLLoader::parse(readFile((fs::path(sourceDir()) / TextsXML::languageFilePath(code)).string())),
                           nullptr};
            if (f.doc) {
                // TextsXML takes ownership of the document it is given, so it gets a deep copy and
                // the raw tree stays here for the tests that walk it.
                auto copy = std::make_unique<pugi::xml_document>();
                copy->reset(*f.doc);
                f.texts = std::make_unique<TextsXML>(nullptr, std::move(copy));
            }
            // A file that failed to parse is added too, which keeps the count right and lets the
            // test name the code at fault.
            out.push_back(std::move(f));
        }
        return out;
    }();
    return all;
}

// The language part of the code: "fr-CA" gives "fr".
std::string shortCode(const std::string& code) { return code.substr(0, 2); }

// Every leaf text of a file by its dotted path; attributes as "path@name".
void leaves(const pugi::xml_node& node, const std::string& path, std::map<std::string, std::string>& out) {
    // Tells a leaf from a branch: only an element without child elements has its text recorded.
    bool hasElements = false;
    std::map<std::string, int> seen;
    for (auto child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        hasElements = true;
        const std::string name = child.name();
        // Repeated names (the languages' items) are told apart by their rank.
        const int rank = seen[name]++;
        leaves(child, (path.empty() ? "" : path + ".") + name + (rank ? "#" + std::to_string(rank) : ""), out);
    }
    // Attributes are recorded for branches as well as leaves.
    for (auto a : node.attributes()) out[path + "@" + a.name()] = a.value();
    // An empty element is recorded with an empty text, so its path still counts when files are
    // compared.
    if (!hasElements) out[path] = node.child_value();
}

// The walk starts with an empty path, so the root element's name is not part of any key. The
// document must have parsed.
std::map<std::string, std::string> leavesOf(const LanguageFile& f) {
    std::map<std::string, std::string> out;
    leaves(f.doc->document_element(), "", out);
    return out;
}

// Gives the names without their percent signs, as a set, so a translation may reorder or repeat
// them. In "50% of %max%" the first sign is followed by a space and does not match, which leaves
// {max}.
std::set<std::string> placeholders(const std::string& text) {
    static const std::regex name("%([A-Za-z]+)%");
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) out.insert((*it)[1]);
    return out;
}

// Keeps empty items and trims nothing: "a,,b" gives "a", "" and "b", and an empty list gives one
// empty item. Stray commas and spaces thus reach the caller's checks.
std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

}  // namespace

TEST(LanguageFiles, eachParsesAndHoldsTheSameTextsWithTheSamePlaceholders) {
    // The tests take the first file as the reference, so the list must not be empty.
    ASSERT_EQ(files().size(), 3u);
    for (const auto& f : files()) ASSERT_TRUE(f.doc) << f.code << " does not parse";
    const auto reference = leavesOf(files().front());
    for (const auto& f : files()) {
        const auto mine = leavesOf(f);
        // This pass finds texts that a file lacks and compares placeholders; the pass after it
        // finds the texts a file has in excess. Both are needed to prove the sets of paths equal.
        for (const auto& [path, text] : reference) {
            auto it = mine.find(path);
            // Stops the test on a missing path, because the iterator is dereferenced next.
            ASSERT_NE(it, mine.end()) << f.code << " lacks " << path;
            EXPECT_EQ(placeholders(it->second), placeholders(text)) << f.code << ": " << path;
        }
        for (const auto& entry : mine)
            EXPECT_TRUE(reference.count(entry.first))
                << f.code << " has " << entry.first << " that " << files().front().code << " lacks";
    }
}

TEST(LanguageFiles, theDateListsHoldSevenDaysAndTwelveMonths) {
    const std::pair<const char*, std::size_t> lists[] = {
        {"date.days", 7},
        {"date.daysShort", 7},
        {"date.months", 12},
        {"views.viewDatePicker.months", 12},
        {"views.viewDatePicker.days", 7},
        {"views.viewDatePicker.daysLong", 7},
    };
    for (const auto& f : files()) {
        ASSERT_TRUE(f.texts) << f.code;
        for (const auto& [path, count] : lists) {
            const auto text = f.texts->lookup(path, shortCode(f.code));
            ASSERT_TRUE(text) << f.code << ": " << path;
            const auto items = split(*text);
            EXPECT_EQ(items.size(), count) << f.code << ": " << path << " = " << *text;
            // A list written "lundi, mardi" fails here, as its second item starts with a space.
            // The empty check comes first because front() and back() need a character.
            for (const auto& item : items)
                EXPECT_TRUE(!item.empty() && item.front() != ' ' && item.back() != ' ')
                    << f.code << ": " << path << " has the item '" << item << "'";
        }
        // The picker's long day names and month names are the date's own, Sunday and January first;
        // the picker may capitalise them.
        const auto sameNames = [&](const char* picker, const char* date) {
            // The lookups are dereferenced unchecked, so every path given to sameNames must also
            // be in the table above, whose loop has asserted that it exists.
            auto a = split(*f.texts->lookup(picker, shortCode(f.code)));
            auto b = split(*f.texts->lookup(date, shortCode(f.code)));
            // Only the first byte is lowered: "Lundi" equals "lundi", but a capital further on
            // still counts as a difference. The cast to unsigned char keeps bytes of accented
            // UTF-8 letters within the range tolower accepts.
            for (auto* list : {&a, &b})
                for (auto& item : *list)
                    if (!item.empty()) item.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(item.front())));
            EXPECT_EQ(a, b) << f.code << ": " << picker << " and " << date;
        };
        sameNames("views.viewDatePicker.daysLong", "date.days");
        sameNames("views.viewDatePicker.months", "date.months");
    }
}

TEST(LanguageFiles, theHomeScreenOffersEachLanguageByItsCode) {
    for (const auto& f : files()) {
        std::set<std::string> codes;
        for (auto item : f.doc->document_element().child("views").child("viewHome").child("languages").children("item"))
            codes.insert(item.attribute("value").value());
        // Comparing sets ignores the order of the items. If an element on the way is missing, the
        // loop runs zero times and the empty set fails here.
        EXPECT_EQ(codes, std::set<std::string>(std::begin(TextsXML::kLanguageCodes), std::end(TextsXML::kLanguageCodes)))
            << f.code;
    }
}

// The paths that the code passes to getText and getHTMLText as literals.
TEST(LanguageFiles, everyTextPathOfTheCodeResolvesInEachFile) {
    // The white space allowed after the parenthesis lets the literal stand on the next line. A
    // path held in a variable is not seen by this search.
    static const std::regex call(R"((?:getText|getHTMLText)\(\s*"([A-Za-z0-9_.@]+)\")");
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(sourceDir()) / "src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        // The regex iterators point into this string, so it needs a name that lives through the
        // loop.
        const std::string code = readFile(entry.path().string());
        // The set keeps one copy of a path used in several places, so each is looked up once per
        // language.
        for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) paths.insert((*it)[1]);
    }
    for (const auto& f : files()) {
        ASSERT_TRUE(f.texts) << f.code;
        for (const auto& path : paths) EXPECT_TRUE(f.texts->lookup(path, shortCode(f.code))) << f.code << ": " << path;
    }
}
