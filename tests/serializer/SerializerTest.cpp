/*
 * Checks how records become XML text and come back from it, through small record types whose
 * fields() lists the fields to write and read. Sample carries one field of every kind used here,
 * with Inner nested in it and Item and Other in its lists. Writing tests fill a Sample and compare
 * its text; reading tests pass a body through read(), which yields either a Sample or an error
 * message. The remaining tests cover parsing straight into an existing record and shortening a
 * body for a log. The tests share only the constant kMap, so they can run in any order.
 */
#include "serializer/Serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace serializer;

namespace {

struct Item : Serializable {
    KEL_SERIALIZABLE(Item, "test")
public:
    // The name given to the base is the element name of an item in a list, as the <Item> elements
    // in the expected text show.
    Item() : Serializable("Item") {}
    // A default that is not empty lets a test tell an item whose Name was never set from one set
    // to empty text.
    Text Name = "?";
    std::uint32_t N = 0;
    void fields(FieldVisitor& v) override {
        v.text("Name", Name);
        v.unsignedInteger("N", N);
    }
};

struct Other : Serializable {
    KEL_SERIALIZABLE(Other, "test")
public:
    Text X;
    void fields(FieldVisitor& v) override { v.text("X", X); }
};

struct Inner : Serializable {
    KEL_SERIALIZABLE(Inner, "test")
public:
    // A record held in a field is written under the field's name, here <Nested>, so this name must
    // never show up in the output.
    Inner() : Serializable("NotUsedInsideAField") {}
    Text A = "a";
    bool B = false;
    void fields(FieldVisitor& v) override {
        v.text("A", A);
        v.boolean("B", B);
    }
};

struct Sample : Serializable {
    KEL_SERIALIZABLE(Sample, "test")
public:
    Text Name;
    std::int32_t I = 0;
    std::uint32_t U = 0;
    double R = 0;
    bool B = false;
    Inner Nested;
    std::vector<Item> Items;
    std::vector<Other> Others;
    Text Fixed = "fixed";

    // The order of these calls is the order of the elements in the written text, so moving one
    // changes the exact text expected below.
    void fields(FieldVisitor& v) override {
        v.text("Name", Name);
        v.integer("I", I);
        v.unsignedInteger("U", U);
        v.real("R", R);
        v.boolean("B", B);
        v.record("Nested", Nested);
        v.list("Items", Items);
        v.list("Others", Others);
        // A read-only field is written like the others, but a body that holds its element fails to
        // read, even when that element is empty.
        v.text("Fixed", Fixed, Access::ReadOnly);
    }
};

// Other is listed although Items refuses it: an <Other> in that list then fails as a known kind in
// the wrong place, while <Stranger> fails as unknown.
const ClassMap kMap{classEntry<Item>("Item"), classEntry<Other>("Other")};

Deserialized<Sample> read(std::string_view xml, const ClassMap& map = kMap) {
    return Serializer::deserializeText<Sample>(xml, map);
}

}  // namespace

TEST(Serializer, WritesOneElementPerFieldInTheLayoutOfTheWire) {
    Sample s;
    // The outer spaces are trimmed while the inner ones stay, and the markup characters are
    // escaped, giving "a &amp; &lt;b&gt;".
    s.Name = "  a & <b> ";
    s.I = -5;
    s.U = 7;
    s.R = 2.5;
    s.B = true;
    s.Nested.A = "x";
    // Only the second item is changed afterwards, so the first shows that defaults are written
    // too: "?" and 0.
    s.Items.resize(2);
    s.Items[1].Name = "second";
    EXPECT_EQ(Serializer::serializeToText(s),
              "<Sample>\n"
              "  <Name>a &amp; &lt;b&gt;</Name>\n"
              "  <I>-5</I>\n"
              "  <U>7</U>\n"
              "  <R>2.5</R>\n"
              "  <B>1</B>\n"
              "  <Nested>\n"
              "    <A>x</A>\n"
              "    <B>0</B>\n"
              "  </Nested>\n"
              "  <Items>\n"
              "    <Item>\n"
              "      <Name>?</Name>\n"
              "      <N>0</N>\n"
              "    </Item>\n"
              "    <Item>\n"
              "      <Name>second</Name>\n"
              "      <N>0</N>\n"
              "    </Item>\n"
              "  </Items>\n"
              "  <Others/>\n"
              "  <Fixed>fixed</Fixed>\n"
              "</Sample>");
}

TEST(Serializer, NullEmptyAndZeroStillWriteTheirElements) {
    Sample s;
    s.Name = "   ";
    // Null and empty text both write an empty element, so the written text does not tell them
    // apart.
    s.Nested.A = std::nullopt;
    s.Fixed = "";
    const std::string text = Serializer::serializeToText(s);
    for (const char* part : {"<Name/>", "<I>0</I>", "<U>0</U>", "<R>0</R>", "<B>0</B>", "<A/>", "<Items/>", "<Fixed/>"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    s.R = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(Serializer::serializeToText(s).find("<R>NaN</R>"), std::string::npos);
}

TEST(Serializer, WhatIsWrittenReadsBack) {
    Sample s;
    s.Name = "caf\xC3\xA9 & <tea>";
    // The lowest 32-bit value is spelled as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    s.I = -2147483647 - 1;
    s.U = 4294967295u;
    // 0.1 has no exact binary form, so this shows whether enough digits are written to get the
    // same text again.
    s.R = 0.1;
    s.B = true;
    s.Nested.B = true;
    s.Items.resize(3);
    s.Items[2].N = 9;
    s.Others.resize(1);
    s.Others[0].X = "x";
    const std::string text = Serializer::serializeToText(s);
    s.Fixed = std::nullopt;  // read-only: left out of what is read back
    std::string noFixed = text;
    // The erased piece covers the indent and the line break as well as the element. It has to go
    // because reading it would fail on the read-only field.
    noFixed.erase(noFixed.find("  <Fixed>"), std::string("  <Fixed>fixed</Fixed>\n").size());
    auto back = read(noFixed);
    ASSERT_TRUE(back) << back.error;
    // Comparing texts checks all the fields at once. Fixed is in the second text again because the
    // record read back starts with its default, "fixed".
    EXPECT_EQ(Serializer::serializeToText(*back), text);
}

TEST(Serializer, SimpleValuesReadByTheirKindsRules) {
    struct Case {
        const char* text;
        bool b;
        std::int32_t i;
        std::uint32_t u;
        double r;  // NaN compared as NaN
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row gives one text and what the four kinds make of it. Integers drop the fraction and
    // then wrap at 32 bits: "-3.9" becomes -3, which is 4294967296 - 3 = 4294967293 unsigned, and
    // "2147483648" wraps to the lowest signed value. Words and infinity give integer 0. A boolean
    // is false for empty text, "0" and the spellings of "false" listed, and true for the other
    // rows, "-1" and "yes" included.
    const Case cases[] = {
        {"1", true, 1, 1, 1},
        {"0", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"true", true, 0, 0, nan},
        {"false", false, 0, 0, nan},
        {"False", false, 0, 0, nan},
        {"FALSE", false, 0, 0, nan},
        {"yes", true, 0, 0, nan},
        {"-1", true, -1, 4294967295u, -1},
        {"3.9", true, 3, 3, 3.9},
        {"-3.9", true, -3, 4294967293u, -3.9},
        {"1e400", true, 0, 0, inf},
        {" 7 ", true, 7, 7, 7},
        {"4294967296", true, 0, 0, 4294967296.0},
        {"2147483648", true, -2147483647 - 1, 2147483648u, 2147483648.0},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<S><I>") + c.text + "</I><U>" + c.text + "</U><R>" + c.text + "</R><B>" +
                                c.text + "</B></S>";
        auto s = read(xml);
        ASSERT_TRUE(s) << s.error;
        EXPECT_EQ(s->B, c.b) << "'" << c.text << "'";
        EXPECT_EQ(s->I, c.i) << "'" << c.text << "'";
        EXPECT_EQ(s->U, c.u) << "'" << c.text << "'";
        // NaN is not equal to itself, so EXPECT_EQ would fail on a correct result; infinity
        // compares normally.
        if (std::isnan(c.r))
            EXPECT_TRUE(std::isnan(s->R)) << "'" << c.text << "'";
        else
            EXPECT_EQ(s->R, c.r) << "'" << c.text << "'";
    }
}

TEST(Serializer, FieldsTakeTheFirstElementElseAnAttributeElseKeepTheirDefault) {
    // The root's name plays no part in reading. Name is present both as an attribute and as
    // elements, so the element must win, while U has only its attribute to come from.
    auto s = read(R"(<Anything Name="from attribute" U="4">
        <Name>first</Name><Name>second</Name><Unknown>ignored</Unknown><Nested><B>true</B></Nested></Anything>)");
    ASSERT_TRUE(s) << s.error;
    EXPECT_EQ(s->Name, "first");
    EXPECT_EQ(s->U, 4u);
    EXPECT_EQ(s->Nested.A, "a");  // kept: its element is missing
    EXPECT_TRUE(s->Nested.B);
    EXPECT_EQ(s->Fixed, "fixed");

    // An element that is present but blank sets empty text, unlike a missing one: Nested.A loses
    // its default "a" here.
    auto empty = read("<S><Name></Name><Nested><A>  </A></Nested></S>");
    ASSERT_TRUE(empty) << empty.error;
    EXPECT_EQ(empty->Name, "");
    EXPECT_EQ(empty->Nested.A, "");

    // Many children, the fields' elements late and out of order: the first of each name still wins.
    std::string many = "<S>";
    // Forty unknown siblings come before the wanted elements, so a lookup that gives up early or
    // expects the declared order would miss them.
    for (int i = 0; i < 40; ++i) many += "<X" + std::to_string(i) + "/>";
    many += "<Nested><B>1</B></Nested><Name>one</Name><U>7</U><Name>two</Name><U>8</U></S>";
    auto late = read(many);
    ASSERT_TRUE(late) << late.error;
    EXPECT_EQ(late->Name, "one");
    EXPECT_EQ(late->U, 7u);
    EXPECT_TRUE(late->Nested.B);

    // Text that contains child elements is kept as markup: the field receives its whole element,
    // own tags included, laid out with two-space indents.
    auto markup = read("<S><Name>before <b a=\"1\">bold</b></Name></S>");
    ASSERT_TRUE(markup) << markup.error;
    EXPECT_EQ(markup->Name, "<Name>\n  before\n  <b a=\"1\">bold</b>\n</Name>");
}

TEST(Serializer, ElementsInANamespaceNeverMatch) {
    // A default namespace covers the descendants too, so no field matches. Unmatched elements are
    // ignored, hence the read succeeds with defaults.
    auto defaulted = read(R"(<S xmlns="urn:kel"><Name>n</Name><U>3</U><Nested><A>z</A></Nested></S>)");
    ASSERT_TRUE(defaulted) << defaulted.error;
    EXPECT_EQ(defaulted->Name, std::nullopt);
    EXPECT_EQ(defaulted->U, 0u);
    EXPECT_EQ(defaulted->Nested.A, "a");

    // Three variants: a prefixed element, a record element with its own default namespace, and an
    // item that resets it with xmlns="". That last one is still not reached, because its parent
    // list did not match.
    auto mixed = read(R"(<S xmlns:k="urn:kel"><k:Name>n</k:Name><Nested xmlns="urn:kel"><A>z</A></Nested>
                         <Items xmlns="urn:kel"><Item xmlns=""><Name>back out</Name></Item></Items></S>)");
    ASSERT_TRUE(mixed) << mixed.error;
    EXPECT_EQ(mixed->Name, std::nullopt);
    EXPECT_EQ(mixed->Nested.A, "a");
    EXPECT_TRUE(mixed->Items.empty());  // the list element itself lies in the namespace
}

TEST(Serializer, ListItemsTakeOnlyTheKindTheirListAccepts) {
    // An item's class comes from its element name through the map, or from a "type" attribute, in
    // which case the element may have any name.
    auto ok = read(R"(<S><Items>
        <Item><Name>by map</Name></Item>
        <Whatever type="test::Item"><Name>by type</Name></Whatever>
    </Items></S>)");
    ASSERT_TRUE(ok) << ok.error;
    ASSERT_EQ(ok->Items.size(), 2u);
    EXPECT_EQ(ok->Items[0].Name, "by map");
    EXPECT_EQ(ok->Items[1].Name, "by type");

    struct Case {
        const char* xml;
        const char* message;
    };
    // The number in brackets is the position among all the list's children, counted from 1:
    // <Gadget> after <Item> is Gadget[2]. In the last row the <Fixed/> inside an item is merely
    // unknown there and the <x/> in a Name is kept as markup, so only the outer <Fixed/> fails.
    const Case failures[] = {
        {"<S><Items><Stranger/></Items></S>", "Items/Stranger[1]: the item's kind is unknown"},
        {"<S><Items><Other/></Items></S>", "Items/Other[1]: an item of kind 'test::Other' does not belong"},
        {R"(<S><Items><Item/><Gadget type="test::Other"/></Items></S>)", "Items/Gadget[2]: an item of kind 'test::Other'"},
        {R"(<S><Items><Gadget type="std::filesystem::path"/></Items></S>)", "does not belong in a list of test::Item"},
        {"<S><Items>text<Item/></Items></S>", "Items: the list holds text"},
        {R"(<S Nested="x"/>)", "Nested: a record cannot be read from an attribute"},
        {R"(<S Items="x"/>)", "Items: a list cannot be read from an attribute"},
        {"<S><Fixed>changed</Fixed></S>", "Fixed: the answer sets a read-only field"},
        {"<S><Items><Item><N>1</N><Fixed/></Item><Item><Name><x/></Name></Item></Items><Fixed/></S>", "Fixed: the answer sets"},
    };
    for (const auto& c : failures) {
        auto r = read(c.xml);
        EXPECT_FALSE(r) << c.xml;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.xml << " gave: " << r.error;
    }
    // Without a class map only "type" decides.
    EXPECT_FALSE(read("<S><Items><Item/></Items></S>", {}));
}

TEST(Serializer, ItemsJoinThoseAlreadyInTheList) {
    pugi::xml_document doc;
    // parse() and deserializeInto() report success as an empty message. The document must stay
    // alive while its root element is being read.
    ASSERT_EQ(Serializer::parse("<S><Items><Item><N>2</N></Item></Items></S>", doc), "");
    Sample s;
    s.Items.resize(1);
    s.Items[0].N = 1;
    ASSERT_EQ(Serializer::deserializeInto(s, doc.document_element(), kMap), "");
    ASSERT_EQ(s.Items.size(), 2u);
    EXPECT_EQ(s.Items[0].N, 1u);
    EXPECT_EQ(s.Items[1].N, 2u);
}

TEST(Serializer, BadBodiesFailWithAMessage) {
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<a>";
    for (int i = 0; i < 10000; ++i) deep += "</a>";
    std::string deepOpen;
    for (int i = 0; i < 10000; ++i) deepOpen += "<a>";
    struct Case {
        std::string body;
        const char* message;
    };
    // The deep body that is closed properly fails for its depth, the unclosed one for its form.
    // The last three rows are a lead byte without its continuation, an encoded surrogate (U+D800),
    // and a four-byte sequence cut after three.
    const Case cases[] = {
        {"this is not XML", "not well-formed XML"},
        {"<S><Name>cut", "not well-formed XML"},
        {"<S><Name>x</Nom></S>", "not well-formed XML"},
        {"<!-- only a comment -->", "not well-formed XML"},
        {deep, "nested deeper than 100 levels"},
        {deepOpen, "not well-formed XML"},
        {R"(<!DOCTYPE S [<!ENTITY x "boom"><!ENTITY y "&x;&x;&x;">]><S><Name>&y;</Name></S>)", "DOCTYPE"},
        {R"(<!DOCTYPE S [<!ENTITY f SYSTEM "file:///etc/passwd">]><S><Name>&f;</Name></S>)", "DOCTYPE"},
        {"<S><Name>\xC3\x28</Name></S>", "not valid UTF-8"},
        {"<S><Name>\xED\xA0\x80</Name></S>", "not valid UTF-8"},
        {"<S><Name>\xF0\x9F\x98</Name></S>", "not valid UTF-8"},
    };
    for (const auto& c : cases) {
        auto r = read(c.body);
        // Only the first 60 bytes are shown on failure, since the deep body alone is 70000 bytes
        // long.
        EXPECT_FALSE(r) << c.body.substr(0, 60);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.body.substr(0, 60) << " gave: " << r.error;
    }
    // 99 <a> elements with <Name> inside make exactly 100 levels, the deepest nesting accepted.
    std::string hundred;
    for (int i = 0; i < 99; ++i) hundred += "<a>";
    hundred += "<Name>deep</Name>";
    for (int i = 0; i < 99; ++i) hundred += "</a>";
    EXPECT_TRUE(read(hundred)) << "100 levels are allowed";
}

TEST(Serializer, EmptyBodyReadsAsDefaults) {
    // A body with nothing but white space counts as an empty answer, whereas one holding only a
    // comment is refused above.
    for (const char* body : {"", " \r\n\t"}) {
        auto r = read(body);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r->Name, std::nullopt);
        EXPECT_EQ(r->Fixed, "fixed");
    }
    // A leading byte order mark is skipped, and the three bytes of the euro sign arrive unchanged.
    auto utf8 = read("\xEF\xBB\xBF<S><Name>\xE2\x82\xAC</Name></S>");
    ASSERT_TRUE(utf8) << utf8.error;
    EXPECT_EQ(utf8->Name, "\xE2\x82\xAC");
}

TEST(Serializer, BodiesForTheLogHideSecretsAndAreCut) {
    const std::string body = "<Authentication><Login>me</Login><Password>h4sh</Password><Token>t0k</Token>"
                             "<SSOToken>ss0</SSOToken><Password25>b64</Password25><Title>" + std::string(3000, 'x') +
                             "</Title></Authentication>";
    const std::string logged = Serializer::bodyForLog(body);
    // "me" is searched for with its brackets because two letters alone could easily occur
    // elsewhere in the text.
    for (const char* secret : {">me<", "h4sh", "t0k", "ss0", "b64"}) EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
    EXPECT_LT(logged.size(), 1100u);
    EXPECT_NE(logged.find("bytes)"), std::string::npos);
    // A body under the cap comes back as it is, without the size note. In the cut example below,
    // the note counts the full body: 19 bytes of lead-in plus 30000 make 30019.
    EXPECT_EQ(Serializer::bodyForLog("<a>short</a>"), "<a>short</a>");
    // Cut before it is redacted: a secret cut in its middle is masked to the cut.
    EXPECT_EQ(Serializer::bodyForLog("not xml: <Password>" + std::string(30'000, 's'), 100),
              "not xml: <Password>***... (30019 bytes)");
}
