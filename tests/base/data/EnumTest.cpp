#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/data/EnumOf.h"
#include "support/LogCapture.h"

namespace {
class EOS : public base::data::EnumOf<EOS> {
public:
    static constexpr std::uint32_t OS_WINDOWS = 1, OS_MAC = 2, OS_LINUX = 3, OS_IOS = 4, OS_ANDROID = 5,
                                   OS_BLACKBERRY = 6, OS_OTHER = 7;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 7> kKeys{"Windows", "Mac OS", "Linux", "iOS",
                                                           "Android", "BlackBerry", "Other"};
    static constexpr std::uint32_t kDefault = OS_WINDOWS;
};
}  // namespace

TEST(Enum, valuesOutOfRangeFallBackWithTheWarning) {
    kel::test::LogCapture capture;
    EXPECT_EQ(EOS::fromValue(5), 5u);
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_EQ(EOS::fromValue(0), 1u);
    EXPECT_EQ(EOS::fromValue(8), 1u);
    EXPECT_EQ(EOS::fromValue(static_cast<std::uint32_t>(-1)), 1u);  // a negative number wraps out of range
    ASSERT_EQ(capture.of("Enum").size(), 3u);
    EXPECT_EQ(capture.of("Enum")[1].text(),
              "fromValue: 8 is not within valid range. Default value (1) returned. Possible values are from 1 to 7. "
              "Keys: Windows,Mac OS,Linux,iOS,Android,BlackBerry,Other");
    // The optional default: −1 is the enumeration's own, anything else replaces it.
    EXPECT_EQ(EOS::fromValue(9, 3), 3u);
    EXPECT_EQ(EOS::fromValue(9, -1), 1u);
}

TEST(Enum, stringsMatchWholeKeysWithoutRegardToCase) {
    kel::test::LogCapture capture;
    struct Case {
        std::optional<std::string_view> text;
        std::uint32_t value;
    };
    const Case cases[] = {{"android", 5}, {"ANDROID", 5}, {"mac os", 2}, {"Other", 7},
                          {"", 1},        {std::nullopt, 1}, {"null", 1}, {"Mac", 1}};
    for (const auto& c : cases) EXPECT_EQ(EOS::fromString(c.text), c.value) << (c.text ? *c.text : "(none)");
    ASSERT_EQ(capture.of("Enum").size(), 4u);
    EXPECT_EQ(capture.of("Enum")[1].text(),
              "fromString: 'null' not matched within keys: Windows,Mac OS,Linux,iOS,Android,BlackBerry,Other. "
              "Default value ('Windows') returned.");
}

TEST(Enum, toStringGivesTheKeyAndNothingOutsideTheRange) {
    kel::test::LogCapture capture;
    EXPECT_EQ(EOS::toString(6), "BlackBerry");
    EXPECT_EQ(EOS::toString(1), "Windows");
    EXPECT_EQ(EOS::toString(0), "");
    EXPECT_EQ(EOS::toString(8), "");
    EXPECT_EQ(capture.of("Enum").size(), 2u);
    EXPECT_EQ(EOS::length(), 7u);
    // The zero-based form counts from 0.
    EXPECT_EQ(base::data::Enum::toString(0, std::span<const std::string_view>(std::array<std::string_view, 2>{"a", "b"}), true), "a");
}
