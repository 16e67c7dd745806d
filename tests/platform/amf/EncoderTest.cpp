#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/amf/Amf.h"
#include "platform/amf/AmfTestSupport.h"

using platform::Value;
using platform::amf::Encoder;
using platform::amf::Encoding;
using platform::amf::ErrorCode;

namespace {

// A user-list answer in the manner of the live session's: nested rights and statistics.
Value sample(bool amf3Only) {
    Value user = Value::object({
        {"uID", 42},
        {"firstName", "Élodie"},
        {"lastName", ""},
        {"rights", Value::object({{"annotations", true}, {"micro", false}, {"camera", nullptr}})},
        {"stats", Value::object({{"bw_in", 12.5}, {"bw_out", -0.0}, {"ping_rtt", std::nan("")}})},
        {"joined", Value::date(1700000000000.0)},
        {"tags", Value::array({"a", "b", 1, 2.5, Value()}, {{"kind", "x"}})},
        {"big", 4294967296.0},
        {"neg", -268435457},
        {"long", std::string(70000, 'z')},
        {"xml", Value::xml("<a b='1'/>")},
    });
    std::vector<Value> users;
    for (int i = 0; i < 3; ++i) users.push_back(user);
    Value v = Value::array(std::move(users), {{"count", 3}});
    if (amf3Only) {
        v.set("pt", kel::test::sealedObject("Point", {{"x", 1}, {"y", 2}}, 2, false));
        v.set("mixed", kel::test::sealedObject("Mixed", {{"x", 1}, {"extra", "e"}}, 1, true));
        v.set("doc", Value::xml("<d/>", Value::Type::XmlDocument));
        v.set("ints", Value::vector(Value::VectorKind::Int, {1, -2, 2147483647}, true));
        v.set("objs", Value::vector(Value::VectorKind::Object, {Value::object(), "s"}, false, "Point"));
    }
    v.set("bytes", Value::bytes({0, 255, 7}));
    v.set("dict", Value::dictionary({{Value::object({{"k", 1}}), "v"}, {"s", Value::array()}}, true));
    v.set("uints", Value::vector(Value::VectorKind::UInt, {0u, 4294967295u}));
    v.set("doubles", Value::vector(Value::VectorKind::Double, {0.1, -1e300}));
    return v;
}

}  // namespace

TEST(Encoder, valuesReReadToAnEqualValueInBothEncodings) {
    struct Case {
        Encoding encoding;
        Value value;
    } cases[] = {{Encoding::Amf3, sample(true)}, {Encoding::Amf0, sample(false)}};
    for (const auto& c : cases) {
        auto bytes = platform::amf::encodeOne(c.value, c.encoding);
        ASSERT_TRUE(bytes) << bytes.error().text();
        auto again = platform::amf::encodeOne(c.value, c.encoding);
        ASSERT_TRUE(again);
        EXPECT_EQ(bytes.value(), again.value());
        auto back = platform::amf::decodeOne(bytes.value(), c.encoding);
        ASSERT_TRUE(back) << back.error().text();
        EXPECT_EQ(back.value(), c.value) << back.value().debugString();
    }
}

TEST(Encoder, whatTheWireCannotCarryIsAnError) {
    Value deep = Value(1);
    for (int i = 0; i < 200; ++i) deep = Value::array({deep});
    struct Case {
        const char* name;
        Encoding encoding;
        Value value;
        ErrorCode code;
    } cases[] = {
        {"empty member name in AMF0", Encoding::Amf0, Value::object({{"", 1}}), ErrorCode::NotEncodable},
        {"empty member name in AMF3", Encoding::Amf3, Value::object({{"", 1}}), ErrorCode::NotEncodable},
        {"empty array key in AMF3", Encoding::Amf3, Value::array({}, {{"", 1}}), ErrorCode::NotEncodable},
        {"name over 65535 bytes in AMF0", Encoding::Amf0, Value::object({{std::string(65536, 'k'), 1}}),
         ErrorCode::NotEncodable},
        {"members beyond the sealed ones of a sealed class", Encoding::Amf3,
         kel::test::sealedObject("P", {{"x", 1}, {"y", 2}}, 1, false), ErrorCode::NotEncodable},
        {"nesting past the cap in AMF0", Encoding::Amf0, deep, ErrorCode::TooDeep},
        {"nesting past the cap in AMF3", Encoding::Amf3, deep, ErrorCode::TooDeep},
    };
    for (const auto& c : cases) {
        Encoder e(c.encoding);
        auto s = e.write(c.value);
        ASSERT_FALSE(s) << c.name;
        EXPECT_EQ(s.error().code, c.code) << c.name << ": " << s.error().text();
        // The encoder stays failed until reset.
        EXPECT_FALSE(e.write(1)) << c.name;
        e.reset();
        EXPECT_TRUE(e.write(1)) << c.name;
    }
}

TEST(Encoder, tablesLiveForOneMessage) {
    Encoder e(Encoding::Amf3);
    ASSERT_TRUE(e.write("abc"));
    ASSERT_TRUE(e.write("abc"));
    EXPECT_EQ(kel::test::toHex(e.take()), "06 07 61 62 63 06 00");
    ASSERT_TRUE(e.write("abc"));
    EXPECT_EQ(kel::test::toHex(e.take()), "06 07 61 62 63");
}
