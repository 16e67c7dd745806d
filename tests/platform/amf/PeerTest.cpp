// Our codecs against an independent one (the npm packages amf0-ts and amf3-ts under Node.js),
// on the simple types it gets right. tests/platform/amf/peer.js holds the peer's side.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/amf/Amf.h"
#include "platform/amf/AmfTestSupport.h"

using platform::Value;
using platform::amf::Encoding;

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

std::map<std::string, Value> expectedValues() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string unicode = "h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80";
    const Value shared = Value::object({{"id", 7}});
    const Value mixed = Value::array({1, 2}, {{"Key", "Value"}});
    std::map<std::string, Value> m = {
        {"amf0 number", 1.5},
        {"amf0 zero", 0},
        {"amf0 bigNumber", -2.5e10},
        {"amf0 nan", nan},
        {"amf0 infinity", std::numeric_limits<double>::infinity()},
        {"amf0 true", true},
        {"amf0 false", false},
        {"amf0 string", "hello"},
        {"amf0 emptyString", ""},
        {"amf0 unicode", unicode},
        {"amf0 longString", std::string(70000, 'z')},
        {"amf0 null", nullptr},
        {"amf0 undefined", Value()},
        {"amf0 object", Value::object({{"a", 1}, {"b", "x"}, {"nested", Value::object({{"c", true}})}})},
        {"amf0 references", Value::object({{"r1", shared}, {"r2", shared}})},
        {"amf0 mixedArray", mixed},
        {"amf0 denseArray", Value::array({1, 2, 3})},
        {"amf0 associativeArray", Value::array({}, {{"k", "v"}})},
        {"amf0 date", Value::date(1e12)},
        {"amf0 typedObject", Value::object({{"x", 1}, {"y", "two"}}, "P")},

        {"amf3 int0", 0},
        {"amf3 int127", 127},
        {"amf3 int128", 128},
        {"amf3 int16383", 16383},
        {"amf3 int16384", 16384},
        {"amf3 int2097151", 2097151},
        {"amf3 int2097152", 2097152},
        {"amf3 int268435455", 268435455},
        {"amf3 intMinus1", -1},
        {"amf3 intMin", -268435456},
        {"amf3 overMax", 268435456},
        {"amf3 underMin", -268435457},
        {"amf3 double", 1.5},
        {"amf3 nan", nan},
        {"amf3 true", true},
        {"amf3 false", false},
        {"amf3 null", nullptr},
        {"amf3 undefined", Value()},
        {"amf3 string", "hello"},
        {"amf3 emptyString", ""},
        {"amf3 unicode", unicode},
        {"amf3 longString", std::string(70000, 'z')},
        {"amf3 stringReferences", Value::array({"hi", "hi", "ho", "hi"})},
        {"amf3 object",
         Value::object({{"a", 1}, {"b", Value::object({{"c", "x"}})}, {"list", Value::array({1, 2, 3})}})},
        {"amf3 objectReferences", Value::object({{"r1", shared}, {"r2", shared}})},
        {"amf3 denseArray", Value::array({1, "a", true})},
        {"amf3 mixedArray", mixed},
        {"amf3 associativeArray", Value::array({}, {{"k", "v"}})},
        {"amf3 date", Value::date(1e12)},
        {"amf3 byteArray", Value::bytes({1, 2, 3, 255})},
        {"amf3 vectorInt", Value::vector(Value::VectorKind::Int, {1, 2147483647})},
        {"amf3 vectorIntNegative",
         Value::vector(Value::VectorKind::Int, {-1, std::numeric_limits<std::int32_t>::min()})},
        {"amf3 vectorUint", Value::vector(Value::VectorKind::UInt, {0u, 4294967295u})},
        {"amf3 vectorDouble", Value::vector(Value::VectorKind::Double, {0.5, -1e300})},
    };
    return m;
}

}  // namespace

TEST(AmfPeer, simpleTypesAgreeWithAnIndependentCodecBothWays) {
    const char* src = std::getenv("KEL_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const std::filesystem::path root(src);
    const std::filesystem::path script = root / "tests/platform/amf/peer.js";
    if (!std::filesystem::exists(root / "tests/peers/node_modules/amf0-ts") ||
        !std::filesystem::exists(root / "tests/peers/node_modules/amf3-ts"))
        GTEST_SKIP() << "the peers' npm packages are missing: scripts/setup --test installs them";
    if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Node.js is missing";

    const auto expected = expectedValues();
    std::set<std::string> seen;
    std::string toPeer;
    std::istringstream lines(run("node '" + script.string() + "' encode 2>&1"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string encoding, name, direction, bytes;
        fields >> encoding >> name >> direction >> bytes;
        const std::string key = encoding + " " + name;
        const auto it = expected.find(key);
        ASSERT_NE(it, expected.end()) << "the peer sent a case this test does not know: " << line.substr(0, 200);
        seen.insert(key);
        const Encoding enc = encoding == "amf0" ? Encoding::Amf0 : Encoding::Amf3;
        if (direction != "ours") {
            auto v = platform::amf::decodeOne(kel::test::hex(bytes), enc);
            if (!v) {
                ADD_FAILURE() << key << ": " << v.error().text();
            } else {
                EXPECT_EQ(v.value(), it->second) << key << ": " << v.value().debugString();
            }
        }
        if (direction != "peer") {
            auto b = platform::amf::encodeOne(it->second, enc);
            ASSERT_TRUE(b) << key << ": " << b.error().text();
            toPeer += key + " " + kel::test::toHex(b.value(), "") + "\n";
        }
    }
    for (const auto& [key, value] : expected) EXPECT_TRUE(seen.count(key)) << key << " never came from the peer";

    char path[] = "/tmp/kel-amf-peer.XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::ofstream(path) << toPeer;
    const std::string answers = run("node '" + script.string() + "' decode '" + path + "' 2>&1");
    std::filesystem::remove(path);
    std::istringstream sent(toPeer);
    for (std::string line; std::getline(sent, line);) {
        const std::string key = line.substr(0, line.rfind(' '));
        EXPECT_NE(answers.find("ok " + key + "\n"), std::string::npos)
            << key << " was not read back by the peer:\n" << answers.substr(0, 4000);
    }
}
