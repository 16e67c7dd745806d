#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/value/Value.h"

using platform::Value;

TEST(Value, truthRule) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Value v;
        bool truth;
    } cases[] = {
        {Value(), false},           {Value(nullptr), false},    {Value(false), false}, {Value(0), false},
        {Value(nan), false},        {Value(""), false},         {Value(true), true},   {Value(-1), true},
        {Value("0"), true},         {Value("false"), true},     {Value::object(), true}, {Value::array(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.truthy(), c.truth) << c.v.debugString();
}

TEST(Value, unsignedRuleOfServerTexts) {
    struct Case {
        Value v;
        std::uint32_t expected;
    } cases[] = {
        {Value(" 7 "), 7},   {Value("3.9"), 3},          {Value("-1"), 4294967295u}, {Value(""), 0},
        {Value("abc"), 0},   {Value(), 0},               {Value("1e400"), 0},        {Value(4294967296.0 + 5), 5},
        {Value(-3.7), 4294967293u}, {Value("0x10"), 16}, {Value(true), 1},           {Value(nullptr), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.toUint32(), c.expected) << c.v.debugString();
}

TEST(Value, numberToTextLikeTheRuntimes) {
    EXPECT_EQ(Value(1.0).toString(), "1");
    EXPECT_EQ(Value(0.5).toString(), "0.5");
    EXPECT_EQ(Value(-0.0).toString(), "0");
    EXPECT_EQ(Value(1e21).toString(), "1e+21");
    EXPECT_EQ(Value(123456789012.0).toString(), "123456789012");
    EXPECT_EQ(Value(std::nan("")).toString(), "NaN");
    EXPECT_EQ(Value(0.1 + 0.2).toString(), "0.30000000000000004");
}

TEST(Value, membersKeepInsertionOrderAndDefaults) {
    Value o = Value::object();
    o.set("b", 1).set("a", "x").set("b", 2);
    ASSERT_EQ(o.asObject().properties.size(), 2u);
    EXPECT_EQ(o.asObject().properties[0].first, "b");
    EXPECT_EQ(o["b"].asNumber(), 2);
    EXPECT_EQ(o.getString("a"), "x");
    EXPECT_EQ(o.getString("missing", "def"), "def");
    EXPECT_EQ(o.getUint("missing", 9), 9u);
    EXPECT_TRUE(o["missing"]["deeper"].isUndefined());
    EXPECT_TRUE(o.erase("b"));
    EXPECT_FALSE(o.has("b"));
}

TEST(Value, copiesAreIndependent) {
    Value a = Value::array({1, 2});
    Value b = a;
    b.push(3);
    b.set("k", "v");
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 3u);
    EXPECT_FALSE(a.has("k"));
    EXPECT_NE(a, b);
}

// Short texts live in the value and long ones are shared: every copy, move and assignment
// between the kinds, on both sides of the boundary, keeps the text and the type.
TEST(Value, textsSurviveCopiesMovesAndAssignmentsOfEveryKind) {
    const std::string shortText(15, 's'), longText(16, 'l');
    const std::vector<Value> kinds = {Value(),           Value(2.5),   Value(shortText), Value(longText),
                                      Value::xml("<a/>"), Value::array({Value(shortText)}),
                                      Value::date(7)};
    for (const Value& from : kinds) {
        for (const Value& to : kinds) {
            Value copy = to;
            copy = from;
            EXPECT_EQ(copy, from) << from.debugString() << " over " << to.debugString();
            Value moved = to;
            Value source = from;
            moved = std::move(source);
            EXPECT_EQ(moved, from) << from.debugString() << " moved over " << to.debugString();
        }
        Value built(from);
        Value taken(std::move(built));
        EXPECT_EQ(taken, from);
    }
    EXPECT_EQ(Value(shortText).asString(), shortText);
    EXPECT_EQ(Value(std::string_view(longText)).asString(), longText);
    EXPECT_EQ(Value("").asString(), "");
    EXPECT_NE(Value(shortText), Value(shortText + "x"));

    // A value given its own member, and a text turned into a compound kind.
    Value tree = Value::array({Value(longText), Value(shortText)});
    tree = tree.at(1);
    EXPECT_EQ(tree, Value(shortText));
    Value outer = Value::object({{"k", Value::array({Value(longText)})}});
    outer = std::move(outer.mutableObject().properties[0].second);
    EXPECT_EQ(outer, Value::array({Value(longText)}));
    Value text(shortText);
    text.push(Value(1));
    EXPECT_TRUE(text.isArray());
    EXPECT_EQ(text.size(), 1u);
}

// Number() of texts: digit runs, fractions, exponents, signs, hexadecimal, the ends of the range.
TEST(Value, numbersReadFromTexts) {
    const struct {
        const char* text;
        double number;
    } cases[] = {{"42", 42}, {" -7 ", -7}, {"+3", 3}, {"0.5", 0.5}, {".5", 0.5}, {"5.", 5}, {"1e3", 1000},
                 {"2.5E-1", 0.25}, {"0.1", 0.1}, {"123456789012345", 123456789012345.0},
                 {"123456789012345678901", 123456789012345678901.0}, {"4.9e-324", 4.9e-324},
                 {"1e400", std::numeric_limits<double>::infinity()}, {"-1e400", -std::numeric_limits<double>::infinity()},
                 {"1e-400", 0}, {"0x1F", 31}, {"", 0}, {"  ", 0}, {"Infinity", std::numeric_limits<double>::infinity()}};
    for (const auto& c : cases) EXPECT_EQ(platform::parseNumber(c.text), c.number) << c.text;
    EXPECT_TRUE(std::signbit(platform::parseNumber("-0")));
    for (const char* junk : {"1e", "abc", "1.2.3", "--1", "1 2", "0x", "."}) EXPECT_TRUE(std::isnan(platform::parseNumber(junk))) << junk;
}

// A moved-from value of each compound kind reads as an empty one of its kind.
TEST(Value, movedFromCompoundValuesReadEmpty) {
    const std::vector<Value> kinds = {Value(std::string(40, 'l')), Value::xml("<a/>"), Value::array({1}),
                                      Value::object({{"k", 1}}), Value::bytes({1, 2}),
                                      Value::vector(Value::VectorKind::Int, {Value(1)}),
                                      Value::dictionary({{Value(1), Value(2)}})};
    for (const Value& kind : kinds) {
        Value from = kind;
        Value to(std::move(from));
        EXPECT_EQ(to, kind);
        EXPECT_EQ(from.size(), 0u) << kind.debugString();
        EXPECT_TRUE(from.asString().empty());
        EXPECT_TRUE(from.get("k").isUndefined());
        EXPECT_TRUE(from.at(0).isUndefined());
        EXPECT_EQ(from.depth(), 1u);
        (void)from.debugString();
        (void)from.toString();
        EXPECT_FALSE(from == to);
    }
}

TEST(Value, deepEqualityTreatsNaNAsEqualAndTypesApart) {
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value::date(5), Value(5));
    EXPECT_NE(Value::xml("<a/>"), Value("<a/>"));
    Value x = Value::object({{"a", Value::array({Value::bytes({1, 2})})}}, "Cls");
    Value y = Value::object({{"a", Value::array({Value::bytes({1, 2})})}}, "Cls");
    EXPECT_EQ(x, y);
    y.mutableObject().className = "Other";
    EXPECT_NE(x, y);
}

TEST(Value, depthCountsNesting) {
    Value v = Value::object({{"a", Value::array({Value::object({{"b", 1}})})}});
    EXPECT_EQ(v.depth(), 4u);
    EXPECT_EQ(Value(1).depth(), 1u);
}

// Payloads placed in an arena across several blocks (one larger than any block) stay whole,
// whatever order they and the arena's owner go in, and on whichever thread.
TEST(ValueArena, payloadsKeepTheirBlocksAliveInAnyOrder) {
    const std::string big(5000, 'x');
    std::vector<Value> kept, early;
    {
        platform::ValueArena::Handle arena(256);
        for (int i = 0; i < 200; ++i) {
            Value v = Value::object(arena, {{"n", i}, {"text", Value::text(arena, "a text too long to inline " + std::to_string(i))}},
                                    "Item", 1, i % 2 == 0);
            (i % 3 ? kept : early).push_back(std::move(v));
        }
        kept.push_back(Value::text(arena, big));
        kept.push_back(Value::array(arena, {1, "two"}, {{"k", true}}));
        kept.push_back(Value::vector(arena, Value::VectorKind::Int, {1, 2}, true, {}));
        kept.push_back(Value::dictionary(arena, {{1, 2}}, true));
        kept.push_back(Value::text(arena, "short"));
        std::thread([&early] { early.clear(); }).join();
    }
    ASSERT_EQ(kept.size(), 133u + 5u);
    for (std::size_t k = 0; k + 5 < kept.size(); ++k) {
        const int i = static_cast<int>(k / 2 * 3 + k % 2 + 1);
        EXPECT_EQ(kept[k].getNumber("n"), i);
        EXPECT_EQ(kept[k].getString("text"), "a text too long to inline " + std::to_string(i));
        EXPECT_EQ(kept[k].asObject().className, "Item");
        EXPECT_EQ(kept[k].asObject().sealedCount, 1u);
        EXPECT_EQ(kept[k].asObject().dynamic, i % 2 == 0);
    }
    EXPECT_EQ(kept[133].asString(), big);
    EXPECT_EQ(kept[134], Value::array({1, "two"}, {{"k", true}}));
    EXPECT_EQ(kept[135], Value::vector(Value::VectorKind::Int, {1, 2}, true));
    EXPECT_EQ(kept[136], Value::dictionary({{1, 2}}, true));
    EXPECT_EQ(kept[137].asString(), "short");
    std::thread([&kept] { kept.erase(kept.begin(), kept.begin() + 60); }).join();
    EXPECT_EQ(kept.back().asString(), "short");
}
