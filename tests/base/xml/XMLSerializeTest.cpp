#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/xml/IXMLSerializable.h"
#include "base/xml/XMLSerialize.h"
#include "base/xml/XMLSerializeDescription.h"
#include "platform/value/Value.h"

using base::xml::IXMLDescribed;
using base::xml::IXMLSerializable;
using base::xml::XMLSerialize;
using base::xml::XMLSerializeDescription;
using base::xml::XMLSerializeOptions;
using base::xml::XMLSerializeValue;

namespace {

using D = XMLSerializeDescription;

// A value with a form of its own, written "a,b" as an attribute.
class Pair : public IXMLSerializable, public IXMLDescribed {
public:
    Pair(double a, double b) : _a(a), _b(b) {}
    [[nodiscard]] double a() const { return _a; }
    [[nodiscard]] double b() const { return _b; }

    pugi::xml_node getXMLValue(pugi::xml_node parent, const XMLSerializeOptions&,
                               std::string_view name) const override {
        auto node = parent.append_child(std::string(name).c_str());
        node.append_attribute("a").set_value(platform::numberToString(_a).c_str());
        node.append_attribute("b").set_value(platform::numberToString(_b).c_str());
        return node;
    }
    [[nodiscard]] std::string getXMLAsAttribute(const XMLSerializeOptions& options) const override {
        return platform::numberToString(_a) + options.attributeSubSeperator + platform::numberToString(_b);
    }
    [[nodiscard]] bool isXMLAttributeConvertible() const override { return true; }
    [[nodiscard]] const D& xmlDescription() const override {
        static const D d("Pair", {D::property<&Pair::a>("first"), D::property<&Pair::b>("second")});
        return d;
    }

private:
    double _a, _b;
};

class Toggle : public IXMLDescribed {
public:
    [[nodiscard]] bool on() const { return true; }
    [[nodiscard]] bool off() const { return false; }
    [[nodiscard]] const D& xmlDescription() const override {
        static const D d("Toggle", {D::property<&Toggle::on>("on"), D::property<&Toggle::off>("off")});
        return d;
    }
};

// One property of every kind the rules tell apart.
class Sample : public IXMLDescribed {
public:
    [[nodiscard]] bool on() const { return true; }
    [[nodiscard]] double count() const { return 2.5; }
    [[nodiscard]] const XMLSerializeValue::List& flags() const { return _flags; }
    [[nodiscard]] const std::vector<Pair>& pairs() const { return _pairs; }
    [[nodiscard]] const XMLSerializeValue::List& none() const { return _none; }
    [[nodiscard]] std::string text() const { return "a<b>c"; }
    [[nodiscard]] std::string note() const { return "one\ntwo"; }
    [[nodiscard]] const Toggle& child() const { return _toggle; }
    [[nodiscard]] std::optional<std::string> missing() const { return std::nullopt; }
    [[nodiscard]] const XMLSerializeValue::List& mixed() const { return _mixed; }
    [[nodiscard]] const D& xmlDescription() const override {
        static const D d("Sample", {D::property<&Sample::on>("on"), D::property<&Sample::count>("count"),
                                    D::property<&Sample::flags>("flags"), D::property<&Sample::pairs>("pairs"),
                                    D::property<&Sample::none>("none"), D::property<&Sample::text>("text"),
                                    D::property<&Sample::note>("note"), D::property<&Sample::child>("child"),
                                    D::property<&Sample::missing>("missing"), D::property<&Sample::mixed>("mixed")});
        return d;
    }

private:
    XMLSerializeValue::List _flags{true, false};
    std::vector<Pair> _pairs{{1, 2}, {3, 4}};
    XMLSerializeValue::List _none;
    Toggle _toggle;
    XMLSerializeValue::List _mixed{1, XMLSerializeValue(_toggle)};
};

std::string xml(const XMLSerializeValue& v, const XMLSerializeOptions& options = {},
                std::optional<std::string_view> name = std::nullopt, bool skipFirstLevel = false) {
    return XMLSerialize::toXMLString(XMLSerialize::serialize(v, name, options, skipFirstLevel));
}

XMLSerializeOptions with(void (*tweak)(XMLSerializeOptions&)) {
    XMLSerializeOptions o;
    tweak(o);
    return o;
}

struct Case {
    const char* name;
    XMLSerializeOptions options;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class XMLSerializeOptionsTest : public ::testing::TestWithParam<Case> {};

TEST_P(XMLSerializeOptionsTest, writesEveryKindOfProperty) {
    const Sample sample;
    EXPECT_EQ(xml(sample, GetParam().options), GetParam().expected);
}

// The default form; then each option changed alone. Lists written as elements hold "item"
// elements with their position in "index"; with attributes off numbers and booleans keep their
// value as the text of an element named after them.
INSTANTIATE_TEST_SUITE_P(
    Cases, XMLSerializeOptionsTest,
    ::testing::Values(
        Case{"defaults", {},
             "<Sample on=\"1\" count=\"2.5\" flags=\"true|false\" pairs=\"1,2|3,4\" none=\"\" text=\"a[b]c\">"
             "one\ntwo<child on=\"1\" off=\"0\"/><missing/>"
             "<mixed><item index=\"0\">1</item><item index=\"1\" on=\"1\" off=\"0\"/></mixed></Sample>"},
        Case{"words for booleans", with([](XMLSerializeOptions& o) { o.byteBooleans = false; }),
             "<Sample on=\"true\" count=\"2.5\" flags=\"true|false\" pairs=\"1,2|3,4\" none=\"\" text=\"a[b]c\">"
             "one\ntwo<child on=\"true\" off=\"false\"/><missing/>"
             "<mixed><item index=\"0\">1</item><item index=\"1\" on=\"true\" off=\"false\"/></mixed></Sample>"},
        Case{"other separators",
             with([](XMLSerializeOptions& o) {
                 o.singleLineSeperator = ";";
                 o.attributeSubSeperator = " ";
             }),
             "<Sample on=\"1\" count=\"2.5\" flags=\"true;false\" pairs=\"1 2;3 4\" none=\"\" text=\"a[b]c\">"
             "one\ntwo<child on=\"1\" off=\"0\"/><missing/>"
             "<mixed><item index=\"0\">1</item><item index=\"1\" on=\"1\" off=\"0\"/></mixed></Sample>"},
        Case{"lists as elements", with([](XMLSerializeOptions& o) { o.singleLineArrays = false; }),
             "<Sample on=\"1\" count=\"2.5\" text=\"a[b]c\">"
             "<flags><item index=\"0\">1</item><item index=\"1\">0</item></flags>"
             "<pairs><item index=\"0\" a=\"1\" b=\"2\"/><item index=\"1\" a=\"3\" b=\"4\"/></pairs><none/>"
             "one\ntwo<child on=\"1\" off=\"0\"/><missing/>"
             "<mixed><item index=\"0\">1</item><item index=\"1\" on=\"1\" off=\"0\"/></mixed></Sample>"},
        Case{"no attributes", with([](XMLSerializeOptions& o) { o.useAttributes = false; }),
             "<Sample><on>1</on><count>2.5</count>"
             "<flags><item index=\"0\">1</item><item index=\"1\">0</item></flags>"
             "<pairs><item index=\"0\" a=\"1\" b=\"2\"/><item index=\"1\" a=\"3\" b=\"4\"/></pairs><none/>"
             "a&lt;b&gt;cone\ntwo<child><on>1</on><off>0</off></child><missing/>"
             "<mixed><item index=\"0\">1</item><item index=\"1\"><on>1</on><off>0</off></item></mixed></Sample>"},
        Case{"texts escaped once when not encoded", with([](XMLSerializeOptions& o) { o.htmlStringEncode = false; }),
             "<Sample on=\"1\" count=\"2.5\" flags=\"true|false\" pairs=\"1,2|3,4\" none=\"\" text=\"a&lt;b>c\">"
             "one\ntwo<child on=\"1\" off=\"0\"/><missing/>"
             "<mixed><item index=\"0\">1</item><item index=\"1\" on=\"1\" off=\"0\"/></mixed></Sample>"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(XMLSerializeTest, anObjectWithAFormOfItsOwnGivesItUnlessTheFirstLevelIsSkipped) {
    const Pair pair(1, 2);
    EXPECT_EQ(xml(pair), "<Pair a=\"1\" b=\"2\"/>");
    EXPECT_EQ(xml(pair, {}, "point"), "<point a=\"1\" b=\"2\"/>");
    EXPECT_EQ(xml(pair, {}, std::nullopt, true), "<Pair first=\"1\" second=\"2\"/>");
}

TEST(XMLSerializeTest, aListWhoseItemsAreListsIsWrittenAsElements) {
    const XMLSerializeValue::List inner{1, 2};
    const XMLSerializeValue::List outer{XMLSerializeValue(inner), 3};
    EXPECT_EQ(xml(outer, {}, "rows"),
              "<rows><item index=\"0\"><item index=\"0\">1</item><item index=\"1\">2</item></item>"
              "<item index=\"1\">3</item></rows>");
}

TEST(XMLSerializeTest, withoutDescriptionOnlyTheElementIsWritten) {
    XMLSerializeOptions options;
    options.readDescription = false;
    EXPECT_EQ(xml(Toggle(), options), "<Toggle/>");
}

}  // namespace
