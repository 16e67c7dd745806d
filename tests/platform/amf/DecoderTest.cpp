#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/amf/Amf.h"
#include "platform/amf/fuzz/FuzzDecode.h"
#include "platform/amf/ExternalizableRegistry.h"
#include "platform/amf/AmfTestSupport.h"

using platform::Value;
using platform::amf::Decoder;
using platform::amf::Encoding;
using platform::amf::ErrorCode;
using kel::test::hex;

namespace {

struct Bad {
    const char* name;
    Encoding encoding;
    std::string bytes;  // hex
    ErrorCode code;
    std::size_t offset;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(Decoder, hostileInputIsAnErrorThatSaysWhere) {
    const Bad cases[] = {
        {"truncated AMF3 string", Encoding::Amf3, "06 0b 68 65", ErrorCode::Truncated, 2},
        {"truncated AMF0 number", Encoding::Amf0, "00 3f f0", ErrorCode::Truncated, 1},
        {"truncated 29-bit integer", Encoding::Amf3, "04 81 80", ErrorCode::Truncated, 3},
        {"empty input", Encoding::Amf0, "", ErrorCode::Truncated, 0},
        {"AMF0 object without its end", Encoding::Amf0, "03 00 01 61 05", ErrorCode::Truncated, 5},
        {"AMF0 empty name without object end", Encoding::Amf0, "03 00 00 05", ErrorCode::Malformed, 3},
        {"huge strict array count", Encoding::Amf0, "0a ff ff ff ff 05", ErrorCode::Truncated, 5},
        {"huge AMF3 array count", Encoding::Amf3, "09 bf ff ff ff 01 01", ErrorCode::Truncated, 6},
        {"huge sealed count", Encoding::Amf3, "0a bf ff ff f3 01", ErrorCode::Truncated, 6},
        {"huge vector count", Encoding::Amf3, "0d 81 01 00 00 00 00 00", ErrorCode::Truncated, 4},
        {"huge long string", Encoding::Amf0, "0c ff ff ff ff 41", ErrorCode::Truncated, 5},
        {"string reference outside the table", Encoding::Amf3, "06 02", ErrorCode::BadReference, 1},
        {"object reference outside the table", Encoding::Amf3, "09 05 01 0a 0b 01 01 0a 04", ErrorCode::BadReference, 8},
        {"traits reference outside the table", Encoding::Amf3, "0a 05", ErrorCode::BadReference, 2},
        {"AMF0 reference outside the table", Encoding::Amf0, "07 00 00", ErrorCode::BadReference, 0},
        {"AMF3 array holding itself", Encoding::Amf3, "09 03 01 09 00", ErrorCode::CyclicReference, 4},
        {"AMF3 object holding itself", Encoding::Amf3, "0a 0b 01 03 61 0a 00 01", ErrorCode::CyclicReference, 6},
        {"AMF0 object holding itself", Encoding::Amf0, "03 00 01 61 07 00 00 00 00 09", ErrorCode::CyclicReference, 4},
        {"movie clip", Encoding::Amf0, "04", ErrorCode::Unsupported, 0},
        {"unsupported", Encoding::Amf0, "0d", ErrorCode::Unsupported, 0},
        {"record set", Encoding::Amf0, "0e", ErrorCode::Unsupported, 0},
        {"stray object end", Encoding::Amf0, "09", ErrorCode::Malformed, 0},
        {"unknown AMF0 marker", Encoding::Amf0, "12", ErrorCode::UnknownMarker, 0},
        {"unknown AMF3 marker", Encoding::Amf3, "12", ErrorCode::UnknownMarker, 0},
        {"unknown marker after the switch", Encoding::Amf0, "11 7f", ErrorCode::UnknownMarker, 1},
        {"unregistered externalizable", Encoding::Amf3, "0a 07 07 46 6f 6f", ErrorCode::UnknownExternalizable, 2},
        {"nesting past the cap", Encoding::Amf3, repeat("09 03 01 ", 200) + "01", ErrorCode::TooDeep, 128 * 3},
        {"AMF0 nesting past the cap", Encoding::Amf0, repeat("0a 00 00 00 01 ", 200) + "05", ErrorCode::TooDeep,
         128 * 5},
    };
    for (const auto& c : cases) {
        auto r = platform::amf::decodeOne(hex(c.bytes), c.encoding);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, c.code) << c.name << ": " << r.error().text();
        EXPECT_EQ(r.error().offset, c.offset) << c.name << ": " << r.error().text();
        EXPECT_FALSE(r.error().message.empty()) << c.name;
    }
}

TEST(Decoder, aReferenceChainCannotStandForAHugeTree) {
    // Each array holds its predecessor twice: 60 short arrays stand for 2^60 nodes.
    std::string bytes = "09 79 01 09 01 01";  // outer array of 60, then the empty array (entry 1)
    const char* digits = "0123456789abcdef";
    for (int k = 1; k < 60; ++k) {
        const int ref = k << 1;  // entry k, the array before this one
        std::string r = {digits[ref >> 4], digits[ref & 15]};
        bytes += " 09 05 01 09 " + r + " 09 " + r;
    }
    auto v = platform::amf::decode(hex(bytes), Encoding::Amf3);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().code, ErrorCode::TooLarge) << v.error().text();

    // The same with a budget small enough for a few levels, so that the cap is what stops it.
    platform::amf::Settings small;
    small.maxDecodedBytes = 4096;
    auto w = platform::amf::decode(hex("09 05 01 09 03 01 06 03 61 09 02"), Encoding::Amf3, small);
    ASSERT_TRUE(w) << w.error().text();
}

TEST(Decoder, depthCountsThroughReferences) {
    // A 100-deep chain, then an array of 100 nesting a reference to it: 200 deep in all.
    std::string chain = repeat("09 03 01 ", 100) + "01";
    std::string bytes = "09 05 01 " + chain + repeat(" 09 03 01", 99) + " 09 03 01 09 02";
    auto v = platform::amf::decode(hex(bytes), Encoding::Amf3);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().code, ErrorCode::TooDeep) << v.error().text();
}

TEST(Decoder, truncatingAValidMessageAnywhereIsAnError) {
    const auto full = hex(
        "09 07 03 6b 0a 23 03 50 03 78 03 79 04 01 05 3f f8 00 00 00 00 00 00 01"
        "06 05 68 69 0c 03 07 11 03 00 06 00 0d 03 00 00 00 00 01");
    ASSERT_TRUE(platform::amf::decode(full, Encoding::Amf3));
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        auto r = platform::amf::decodeOne(part, Encoding::Amf3);
        ASSERT_FALSE(r) << n;
        EXPECT_EQ(r.error().code, ErrorCode::Truncated) << n << ": " << r.error().text();
        EXPECT_LE(r.error().offset, n);
    }
}

TEST(Decoder, repeatedMemberNamesKeepTheirPlaceAndTakeTheLastValue) {
    auto v = platform::amf::decodeOne(hex("0a 0b 01 03 61 04 01 03 62 04 02 00 04 03 01"), Encoding::Amf3);
    ASSERT_TRUE(v) << v.error().text();
    EXPECT_EQ(v.value(), Value::object({{"a", 3}, {"b", 2}}));

    // Many members: the lookup table path.
    std::string bytes = "03";
    for (int i = 0; i < 200; ++i) bytes += " 00 02 6b " + std::string(1, "0123456789"[i % 10]) + "0 05";
    bytes += " 00 00 09";
    auto w = platform::amf::decodeOne(hex(bytes), Encoding::Amf0);
    ASSERT_TRUE(w) << w.error().text();
    EXPECT_EQ(w.value().size(), 10u);
}

// Names are told apart by their text, however they came: inline twice, by reference, sealed
// then dynamic, or after enough other names that their hints collide.
TEST(Decoder, equalMemberNamesAreOneMemberHoweverTheyAreSent) {
    // Past 256 names, under the count at which an object indexes its members.
    std::string many = "0a 0b 01";
    char name[16];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(name, sizeof name, " 09 6b %02x %02x %02x", '0' + i / 100, '0' + i / 10 % 10, '0' + i % 10);
        many += name + std::string(" 04 01");
    }
    many += " 01 0a 01 0a 04 02 84 0a 04 03 84 0a 04 04 01";  // k005, k261, k261 again
    const struct {
        const char* name;
        std::string bytes;
        Value expected;
    } cases[] = {
        {"inline twice", "0a 0b 01 03 61 04 01 03 61 04 02 01", Value::object({{"a", 2}})},
        {"sealed then dynamic", "0a 1b 01 03 61 04 01 00 04 02 01", kel::test::sealedObject("", {{"a", 2}}, 1, true)},
        {"a value's text as a name", "0a 0b 01 03 61 06 03 61 02 04 02 01", Value::object({{"a", 2}})},
        {"colliding hints", many, Value::object({{"k005", 2}, {"k261", 4}})},
    };
    // Each alone and after 4 KB of bytes, for large messages that intern their names.
    const std::string filler = "0c c0 09" + repeat(" 00", 4100);
    for (const auto& c : cases) {
        for (const std::string& text : {c.bytes, filler + " " + c.bytes}) {
            const auto bytes = hex(text);
            Decoder d(bytes, Encoding::Amf3);
            auto all = d.readAll();
            ASSERT_TRUE(all) << c.name << ": " << all.error().text();
            EXPECT_EQ(all.value().back(), c.expected) << c.name << ": " << all.value().back().debugString();
        }
    }
}

TEST(Decoder, errorsStickAndValuesReadOneByOne) {
    const auto bytes = hex("02 00 01 61 00 3f f0 00 00 00 00 00 00 12 05");
    Decoder d(bytes, Encoding::Amf0);
    auto a = d.next();
    ASSERT_TRUE(a);
    EXPECT_EQ(a.value(), Value("a"));
    EXPECT_EQ(d.offset(), 4u);
    auto b = d.next();
    ASSERT_TRUE(b);
    EXPECT_EQ(b.value(), Value(1));
    auto c = d.next();
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error().offset, 13u);
    auto again = d.next();
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, ErrorCode::UnknownMarker);

    auto trailing = platform::amf::decodeOne(hex("05 05"), Encoding::Amf0);
    ASSERT_FALSE(trailing);
    EXPECT_EQ(trailing.error().offset, 1u);
}

TEST(Decoder, externalizableClassesNeedARegisteredReader) {
    platform::amf::ExternalizableRegistry registry;
    // A collection that writes its source array as one AMF3 value.
    registry.add("coll", [](Decoder& in, std::string_view className) -> platform::amf::Result<Value> {
        auto source = in.nextAmf3();
        if (!source) return source.error();
        return Value::object({{"source", std::move(source).value()}}, std::string(className));
    });
    platform::amf::Settings settings;
    settings.externalizables = &registry;

    // Two objects of the class: the second by traits reference; then an object reference.
    const auto bytes = hex("09 07 01 0a 07 09 63 6f 6c 6c 09 03 01 04 01 0a 01 09 01 01 0a 02");
    auto v = platform::amf::decodeOne(bytes, Encoding::Amf3, settings);
    ASSERT_TRUE(v) << v.error().text();
    const Value first = Value::object({{"source", Value::array({1})}}, "coll");
    EXPECT_EQ(v.value(), Value::array({first, Value::object({{"source", Value::array()}}, "coll"), first}));

    // Without the registry the same bytes are an error, never a guess.
    auto w = platform::amf::decodeOne(bytes, Encoding::Amf3);
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error().code, ErrorCode::UnknownExternalizable);
    EXPECT_NE(w.error().message.find("coll"), std::string::npos);

    // A reader's failure is the decode's failure.
    auto x = platform::amf::decodeOne(hex("0a 07 09 63 6f 6c 6c 09"), Encoding::Amf3, settings);
    ASSERT_FALSE(x);
    EXPECT_EQ(x.error().code, ErrorCode::Truncated);
}

TEST(Decoder, fuzzSeedsAndPastCrashesReReadToEqualValues) {
    const char* src = std::getenv("KEL_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::filesystem::path root = std::filesystem::path(src) / "tests/platform/amf/fuzz";
    for (const char* folder : {"seeds", "fixtures"}) {
        for (auto [kind, encoding] : {std::pair{"amf0", Encoding::Amf0}, std::pair{"amf3", Encoding::Amf3}}) {
            const auto dir = root / folder / kind;
            if (!std::filesystem::exists(dir)) continue;
            for (const auto& file : std::filesystem::directory_iterator(dir)) {
                std::ifstream in(file.path(), std::ios::binary);
                const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
                SCOPED_TRACE(file.path().string());
                kel::test::fuzzDecode(bytes, encoding);
            }
        }
    }
}

// What a decode gives keeps nothing of its reader: values taken from deep inside a message, whose
// texts and names came by reference to the tables, stay whole once the decoder and its bytes are
// gone, and objects read at several depths under shared traits keep their own members.
TEST(Decoder, valuesOutliveTheirReaderAndItsBytes) {
    std::vector<Value> users;
    for (int i = 0; i < 40; ++i)
        users.push_back(Value::object({{"uID", i},
                                       {"lastName", "Nom-de-famille-" + std::to_string(i)},
                                       {"rights", Value::object({{"micro", i % 2 == 0}, {"camera", true}})},
                                       {"infoTitle", "Enseignant et formateur"}}));
    const Value list = Value::array(std::move(users));
    const std::vector<Value> message = {list, list};  // the second mostly by reference
    for (Encoding e : {Encoding::Amf0, Encoding::Amf3}) {
        Value kept, rights;
        {
            auto bytes = std::make_unique<std::vector<std::uint8_t>>(platform::amf::encode(message, e).value());
            std::vector<Value> all;
            {
                Decoder d(*bytes, e);
                all = d.readAll().value();
            }
            std::fill(bytes->begin(), bytes->end(), 0xEE);
            bytes.reset();
            kept = all[1].at(37);
            rights = all[0].at(3).get("rights");
        }
        EXPECT_EQ(kept, list.at(37)) << kept.debugString();
        EXPECT_EQ(kept.getString("lastName"), "Nom-de-famille-37");
        EXPECT_EQ(kept.getString("infoTitle"), "Enseignant et formateur");
        EXPECT_EQ(kept.get("rights").size(), 2u);
        EXPECT_EQ(rights, Value::object({{"micro", false}, {"camera", true}}));
        // A copy written to leaves the kept value as it was.
        Value copy = kept;
        copy.set("lastName", "changed");
        EXPECT_EQ(kept.getString("lastName"), "Nom-de-famille-37");
    }
}

// Decoded values share their message's memory: writing to one (held alone or shared with the
// rest of the message) and grafting one into a tree built elsewhere must leave every other value
// as it was, and the grafted part must outlive the message.
TEST(Decoder, decodedValuesCanBeWrittenAndGraftedAfterTheirMessage) {
    std::vector<Value> users;
    for (int i = 0; i < 30; ++i)
        users.push_back(Value::object({{"uID", i},
                                       {"email", "utilisateur" + std::to_string(i) + "@example.org"},
                                       {"rights", Value::object({{"micro", true}})}}));
    const Value list = Value::array(std::move(users));
    for (Encoding e : {Encoding::Amf0, Encoding::Amf3}) {
        SCOPED_TRACE(e == Encoding::Amf0 ? "AMF0" : "AMF3");
        Value tree = Value::object({{"room", "main"}});
        Value alone, shared;
        {
            const std::vector<Value> message = {list};
            const auto bytes = platform::amf::encode(message, e).value();
            Decoder d(bytes, e);
            Value all = d.next().value();
            // Held only here once `all` is gone: written where it lies.
            alone = all.at(4);
            // Also held by `all` while it is written: copied out first.
            shared = all.at(5);
            shared.set("email", "changed@example.org");
            shared.mutableObject().properties[2].second.set("micro", false);
            EXPECT_EQ(all.at(5), list.at(5));
            tree.set("user", all.at(6));
            tree.set("rights", all.at(7).get("rights"));
            all.mutableArray().dense.clear();
        }
        alone.set("uID", 400);
        alone.erase("rights");
        EXPECT_EQ(alone, Value::object({{"uID", 400}, {"email", "utilisateur4@example.org"}}));
        // Written, its members left the message's arena: nothing grows there after the read.
        EXPECT_EQ(alone.asObject().properties.get_allocator().arena, nullptr);
        EXPECT_EQ(shared.asObject().properties.get_allocator().arena, nullptr);
        EXPECT_EQ(shared.getString("email"), "changed@example.org");
        EXPECT_FALSE(shared.get("rights").getBool("micro"));
        EXPECT_EQ(tree.get("user"), list.at(6));
        EXPECT_EQ(tree.get("rights"), Value::object({{"micro", true}}));
        // A copy of the grafted tree is written apart from it.
        Value copy = tree;
        copy.mutableObject().properties[1].second.set("email", "x@example.org");
        EXPECT_EQ(tree.get("user"), list.at(6));
    }
}
