// Byte vectors written by hand from the published AMF0 and AMF3 format documents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/amf/Amf.h"
#include "platform/amf/AmfTestSupport.h"

using platform::Value;
using platform::amf::Encoding;
using kel::test::hex;
using kel::test::toHex;

namespace {

struct Vector {
    const char* name;
    Value value;
    const char* bytes;
};

// Encodes to exactly the bytes, and the bytes decode to the value.
void checkBothWays(const Vector& c, Encoding enc) {
    auto encoded = platform::amf::encodeOne(c.value, enc);
    ASSERT_TRUE(encoded) << c.name << ": " << encoded.error().text();
    EXPECT_EQ(toHex(encoded.value()), toHex(hex(c.bytes))) << c.name;
    auto decoded = platform::amf::decodeOne(hex(c.bytes), enc);
    ASSERT_TRUE(decoded) << c.name << ": " << decoded.error().text();
    EXPECT_EQ(decoded.value(), c.value) << c.name << ": " << decoded.value().debugString();
}

// Bytes another encoder may send that decode to the value (ours writes them differently).
void checkDecodes(const Vector& c, Encoding enc) {
    auto decoded = platform::amf::decodeOne(hex(c.bytes), enc);
    ASSERT_TRUE(decoded) << c.name << ": " << decoded.error().text();
    EXPECT_EQ(decoded.value(), c.value) << c.name << ": " << decoded.value().debugString();
}

}  // namespace

TEST(Amf3Vectors, integerEdgesOfTheTwentyNineBitForm) {
    const Vector cases[] = {
        {"0", Value(0), "04 00"},
        {"127", Value(127), "04 7f"},
        {"128", Value(128), "04 81 00"},
        {"16383", Value(16383), "04 ff 7f"},
        {"16384", Value(16384), "04 81 80 00"},
        {"2097151", Value(2097151), "04 ff ff 7f"},
        {"2097152", Value(2097152), "04 80 c0 80 00"},
        {"268435455", Value(268435455), "04 bf ff ff ff"},
        {"-1", Value(-1), "04 ff ff ff ff"},
        {"-268435456", Value(-268435456), "04 c0 80 80 00"},
        // Past the 29-bit range, and numbers with a fraction or a sign of zero, become doubles.
        {"268435456", Value(268435456), "05 41 b0 00 00 00 00 00 00"},
        {"-268435457", Value(-268435457), "05 c1 b0 00 00 01 00 00 00"},
        {"1.5", Value(1.5), "05 3f f8 00 00 00 00 00 00"},
        {"-0", Value(-0.0), "05 80 00 00 00 00 00 00 00"},
    };
    for (const auto& c : cases) checkBothWays(c, Encoding::Amf3);
    // -0 keeps its sign.
    auto z = platform::amf::decodeOne(hex("05 80 00 00 00 00 00 00 00"), Encoding::Amf3);
    ASSERT_TRUE(z);
    EXPECT_TRUE(std::signbit(z.value().asNumber()));
}

TEST(Amf3Vectors, everyMarker) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Vector cases[] = {
        {"undefined", Value(), "00"},
        {"null", Value(nullptr), "01"},
        {"false", Value(false), "02"},
        {"true", Value(true), "03"},
        {"NaN", Value(nan), "05 7f f8 00 00 00 00 00 00"},
        {"string", Value("hello"), "06 0b 68 65 6c 6c 6f"},
        {"empty string", Value(""), "06 01"},
        {"XML document", Value::xml("<a/>", Value::Type::XmlDocument), "07 09 3c 61 2f 3e"},
        {"date", Value::date(1.0e12), "08 01 42 6d 1a 94 a2 00 00 00"},
        {"dense array", Value::array({1, 2}), "09 05 01 04 01 04 02"},
        {"array with both parts", Value::array({1, 2}, {{"a", "x"}}), "09 05 03 61 06 03 78 01 04 01 04 02"},
        {"anonymous object", Value::object({{"a", 1}}), "0a 0b 01 03 61 04 01 01"},
        {"sealed typed object", kel::test::sealedObject("P", {{"x", 1}, {"y", 2}}, 2, false), "0a 23 03 50 03 78 03 79 04 01 04 02"},
        {"sealed and dynamic members", kel::test::sealedObject("Q", {{"a", 1}, {"b", 2}}, 1, true),
         "0a 1b 03 51 03 61 04 01 03 62 04 02 01"},
        {"XML", Value::xml("<a/>"), "0b 09 3c 61 2f 3e"},
        {"byte array", Value::bytes({1, 2, 3}), "0c 07 01 02 03"},
        {"vector of int", Value::vector(Value::VectorKind::Int, {1, -1}), "0d 05 00 00 00 00 01 ff ff ff ff"},
        {"vector of uint", Value::vector(Value::VectorKind::UInt, {1, 4294967295u}),
         "0e 05 00 00 00 00 01 ff ff ff ff"},
        {"fixed vector of double", Value::vector(Value::VectorKind::Double, {1.5}, true),
         "0f 03 01 3f f8 00 00 00 00 00 00"},
        {"vector of object", Value::vector(Value::VectorKind::Object, {nullptr, true}, false, "P"),
         "10 05 00 03 50 01 03"},
        {"dictionary", Value::dictionary({{1, "a"}}), "11 03 00 04 01 06 03 61"},
        {"weak dictionary", Value::dictionary({{Value("k"), Value()}}, true), "11 03 01 06 03 6b 00"},
    };
    for (const auto& c : cases) checkBothWays(c, Encoding::Amf3);
}

TEST(Amf3Vectors, referencesOfEachKind) {
    const Value p1 = kel::test::sealedObject("P", {{"x", 1}, {"y", 2}}, 2, false);
    const Value p2 = kel::test::sealedObject("P", {{"x", 3}, {"y", 4}}, 2, false);
    const Vector both[] = {
        // The second "hi" is string reference 0; the empty string is never a reference.
        {"string reference", Value::array({"hi", "hi"}), "09 05 01 06 05 68 69 06 00"},
        {"empty strings inline", Value::array({"", ""}), "09 05 01 06 01 06 01"},
        // Member names share the string table with values.
        {"name reused as value", Value::object({{"a", "a"}}), "0a 0b 01 03 61 06 00 01"},
        // The second object of class P refers to traits 0.
        {"traits reference", Value::array({p1, p2}), "09 05 01 0a 23 03 50 03 78 03 79 04 01 04 02 0a 01 04 03 04 04"},
        // Two plain objects share the anonymous dynamic traits.
        {"anonymous traits reference", Value::array({Value::object(), Value::object()}),
         "09 05 01 0a 0b 01 01 0a 01 01"},
    };
    for (const auto& c : both) checkBothWays(c, Encoding::Amf3);

    // Object references: the outer array is entry 0, so its first item is entry 1.
    const Vector decodeOnly[] = {
        {"object reference", Value::array({Value::object(), Value::object()}), "09 05 01 0a 0b 01 01 0a 02"},
        {"date reference", Value::array({Value::date(0), Value::date(0)}),
         "09 05 01 08 01 00 00 00 00 00 00 00 00 08 02"},
        {"array reference", Value::array({Value::array({1}), Value::array({1})}), "09 05 01 09 03 01 04 01 09 02"},
        {"byte array reference", Value::array({Value::bytes({9}), Value::bytes({9})}), "09 05 01 0c 03 09 0c 02"},
        {"XML reference", Value::array({Value::xml("<a/>"), Value::xml("<a/>")}),
         "09 05 01 0b 09 3c 61 2f 3e 0b 02"},
        // A double that a peer sent for a whole number reads as the same number.
        {"integer as double", Value(1), "05 3f f0 00 00 00 00 00 00"},
        // A string reference as a class name and as a member name.
        {"class name by reference", Value::array({"P", kel::test::sealedObject("P", {{"P", 1}}, 1, false)}),
         "09 05 01 06 03 50 0a 13 00 00 04 01"},
    };
    for (const auto& c : decodeOnly) checkDecodes(c, Encoding::Amf3);
}

TEST(Amf0Vectors, everyMarker) {
    const Vector cases[] = {
        {"number", Value(1.5), "00 3f f8 00 00 00 00 00 00"},
        {"false", Value(false), "01 00"},
        {"true", Value(true), "01 01"},
        {"string", Value("hi"), "02 00 02 68 69"},
        {"object", Value::object({{"a", 1}}), "03 00 01 61 00 3f f0 00 00 00 00 00 00 00 00 09"},
        {"null", Value(nullptr), "05"},
        {"undefined", Value(), "06"},
        {"ECMA array", Value::array({"a"}, {{"b", true}}), "08 00 00 00 02 00 01 30 02 00 01 61 00 01 62 01 01 00 00 09"},
        {"strict array", Value::array({1, "a"}), "0a 00 00 00 02 00 3f f0 00 00 00 00 00 00 02 00 01 61"},
        {"empty strict array", Value::array(), "0a 00 00 00 00"},
        {"date", Value::date(1.0e12), "0b 42 6d 1a 94 a2 00 00 00 00 00"},
        {"XML document", Value::xml("<a/>"), "0f 00 00 00 04 3c 61 2f 3e"},
        {"typed object", Value::object({{"x", 1}}, "P"), "10 00 01 50 00 01 78 00 3f f0 00 00 00 00 00 00 00 00 09"},
        // What only AMF3 carries switches to it.
        {"byte array through the switch", Value::bytes({1, 2, 3}), "11 0c 07 01 02 03"},
        {"dictionary through the switch", Value::dictionary({{1, 2}}), "11 11 03 00 04 01 04 02"},
    };
    for (const auto& c : cases) checkBothWays(c, Encoding::Amf0);
}

TEST(Amf0Vectors, longStringsAndReferences) {
    const std::string max(65535, 'x');
    const std::string over(65536, 'y');
    auto a = platform::amf::encodeOne(Value(max), Encoding::Amf0);
    auto b = platform::amf::encodeOne(Value(over), Encoding::Amf0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(toHex({a.value().begin(), a.value().begin() + 3}), "02 ff ff");
    EXPECT_EQ(toHex({b.value().begin(), b.value().begin() + 5}), "0c 00 01 00 00");
    auto back = platform::amf::decodeOne(b.value(), Encoding::Amf0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().asString(), over);

    const Vector decodeOnly[] = {
        // The strict array is entry 0 of the object table, its first item entry 1.
        {"object reference", Value::array({Value::object(), Value::object()}), "0a 00 00 00 02 03 00 00 09 07 00 01"},
        // The count of an ECMA array is only a hint; index keys fill the dense part in any order.
        {"ECMA array count ignored", Value::array({"a", "b"}), "08 00 00 00 00 00 01 30 02 00 01 61 00 01 31 02 00 01 62 00 00 09"},
        {"index keys out of order", Value::array({"a"}, {{"2", "c"}}), "08 00 00 00 02 00 01 32 02 00 01 63 00 01 30 02 00 01 61 00 00 09"},
        {"long string", Value("hi"), "0c 00 00 00 02 68 69"},
        {"boolean any non-zero", Value(true), "01 7f"},
        {"date time zone ignored", Value::date(0), "0b 00 00 00 00 00 00 00 00 ff 88"},
        {"switch to AMF3", Value(5), "11 04 05"},
    };
    for (const auto& c : decodeOnly) checkDecodes(c, Encoding::Amf0);
}

TEST(Amf0Vectors, aCommandIsSeveralValuesInARow) {
    // "_result", 1, {fmsVer: "x"}, null, then an argument that switches to AMF3 twice; the
    // AMF3 string table lives for the whole message.
    const auto bytes = hex(
        "02 00 07 5f 72 65 73 75 6c 74"
        "00 3f f0 00 00 00 00 00 00"
        "03 00 06 66 6d 73 56 65 72 02 00 01 78 00 00 09"
        "05"
        "11 06 05 68 69"
        "11 06 00");
    auto values = platform::amf::decode(bytes, Encoding::Amf0);
    ASSERT_TRUE(values) << values.error().text();
    const std::vector<Value> expected = {"_result", 1, Value::object({{"fmsVer", "x"}}), nullptr, "hi", "hi"};
    EXPECT_EQ(values.value(), expected);

    platform::amf::Encoder e(Encoding::Amf0);
    ASSERT_TRUE(e.write("_result"));
    ASSERT_TRUE(e.write(1));
    ASSERT_TRUE(e.write(Value::object({{"fmsVer", "x"}})));
    ASSERT_TRUE(e.write(nullptr));
    ASSERT_TRUE(e.writeAmf3("hi"));
    ASSERT_TRUE(e.writeAmf3("hi"));
    EXPECT_EQ(toHex(e.bytes()), toHex(bytes));
}
