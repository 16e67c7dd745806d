#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/LogCapture.h"
#include "core/sync/activity/EActivityMode.h"
#include "core/sync/activity/EActivityType.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/EPhoneAccessType.h"
#include "core/sync/activity/ERecordBehavior.h"
#include "core/sync/activity/ERoomType.h"

using namespace core::sync::activity;

namespace {
struct EnumCase {
    const char* name;
    std::uint32_t length;
    std::uint32_t defaultValue;
    std::function<std::uint32_t(std::uint32_t)> fromValue;
    std::function<std::uint32_t(std::optional<std::string_view>)> fromString;
    std::function<std::string(std::uint32_t)> toString;
    std::string lastKey;
};

template <class E>
EnumCase of(const char* name, std::uint32_t defaultValue, std::string lastKey) {
    return {name,
            E::length(),
            defaultValue,
            [](std::uint32_t v) { return E::fromValue(v); },
            [](std::optional<std::string_view> t) { return E::fromString(t); },
            [](std::uint32_t v) { return E::toString(v); },
            std::move(lastKey)};
}
}  // namespace

TEST(SessionEnumerations, outOfRangeNumbersAndMissingKeysGiveTheDefaultWithAWarning) {
    const EnumCase cases[] = {
        of<EAudioType>("EAudioType", EAudioType::VOICEIP, "noAudio"),
        of<ERoomType>("ERoomType", ERoomType::STANDARD, "beta"),
        of<EActivityMode>("EActivityMode", EActivityMode::LIVE, "playback"),
        of<EActivityType>("EActivityType", EActivityType::NORMAL, "advisor"),
        of<EPhoneAccessType>("EPhoneAccessType", EPhoneAccessType::PUBLIC, "private"),
        of<ERecordBehavior>("ERecordBehavior", ERecordBehavior::AUTO, "manual"),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kel::test::LogCapture capture;
        EXPECT_EQ(c.fromValue(c.length), c.length);
        EXPECT_EQ(c.toString(c.length), c.lastKey);
        EXPECT_EQ(c.fromString(c.lastKey), c.length);
        EXPECT_TRUE(capture.lines.empty());

        EXPECT_EQ(c.fromValue(0), c.defaultValue);
        EXPECT_EQ(c.fromValue(c.length + 1), c.defaultValue);
        EXPECT_EQ(c.fromString(std::nullopt), c.defaultValue);
        EXPECT_EQ(c.fromString("null"), c.defaultValue);
        EXPECT_EQ(capture.of("Enum").size(), 4u);
    }
    // The keys are matched without regard to case.
    EXPECT_EQ(EAudioType::fromString("PHONEVOICEIP"), EAudioType::PHONE_VOICEIP);
    EXPECT_EQ(EActivityType::toString(EActivityType::USERPLAN), "userPlan");
}
