#include <gtest/gtest.h>

#include <unicode/timezone.h>

#include <cmath>
#include <string>

#include "base/date/DateHelper.h"

using base::date::DateHelper;

namespace {
// The device's zone for one test.
class Zone {
public:
    explicit Zone(const char* id) : _was(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id));
    }
    ~Zone() { icu::TimeZone::adoptDefault(_was); }
    Zone(const Zone&) = delete;
    Zone& operator=(const Zone&) = delete;

private:
    icu::TimeZone* _was;
};
}  // namespace

TEST(DateHelper, formatTime) {
    struct Case {
        std::uint32_t seconds;
        bool hours, twoDigits;
        const char* text;
    };
    const Case cases[] = {
        {0, true, true, "00:00:00"},     {59, false, true, "00:59"},     {3600, false, false, "1:0:00"},
        {3725, true, true, "01:02:05"},  {3725, false, false, "1:2:05"}, {65, false, false, "1:05"},
        {360000, true, true, "100:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateHelper::formatTime(c.seconds, c.hours, c.twoDigits), c.text) << c.seconds;
}

TEST(DateHelper, readsAndWritesLocalDates) {
    Zone zone("America/Montreal");
    const double d = DateHelper::extractDate("2013-10-25T14:30:00");
    EXPECT_EQ(DateHelper::extractDate("2013/10/25 14:30:00"), d);
    EXPECT_EQ(DateHelper::extractDate("2013-10-25 14:30:00.123-04:00"), d);  // parts past the sixth are ignored
    EXPECT_EQ(DateHelper::toString(d, "yyyy-MM-dd hh:mm:ss"), "2013-10-25 14:30:00");
    EXPECT_EQ(DateHelper::toString(DateHelper::extractDate("2013-10-25")), "2013-10-25");
    EXPECT_EQ(DateHelper::toString(DateHelper::extractDate("2013-10-25"), "hh:mm:ss"), "00:00:00");
    EXPECT_EQ(DateHelper::toString(DateHelper::extractDate("2013-01-32")), "2013-02-01");  // roll-over
    EXPECT_TRUE(std::isnan(DateHelper::extractDate("2013-10")));
    EXPECT_EQ(DateHelper::toString(std::nan("")), "");

    const double march5 = DateHelper::extractDate("2013-03-05 09:07:00");
    EXPECT_EQ(DateHelper::toString(march5, "dd/MM/yyyy"), "05/03/2013");
    EXPECT_EQ(DateHelper::toString(march5, "d/M/yy"), "5/3/13");
    EXPECT_EQ(DateHelper::toString(march5, "hh:mm"), "09:07");
    EXPECT_EQ(DateHelper::toString(march5 + 12 * 3600000.0, "hh:mm"), "21:07");
    EXPECT_EQ(DateHelper::toString(march5, "yyyy yyyy"), "2013 yyyy");  // only the first occurrence
    EXPECT_EQ(DateHelper::toString(march5, "d mois"), "5 7oi0");  // short codes also inside words

    // "yy" is the third and fourth characters of the year's text, also for shorter years.
    const struct {
        const char* date;
        const char* yy;
    } years[] = {{"12013-03-05", "01"}, {"0999-03-05", "9"}, {"0045-03-05", ""}};
    for (const auto& y : years)
        EXPECT_EQ(DateHelper::toString(DateHelper::extractDate(y.date), "[yy]"), std::string("[") + y.yy + "]")
            << y.date;
}

TEST(DateHelper, datesAcrossADaylightSavingChange) {
    Zone zone("Europe/Paris");
    // Clocks go from 02:00 to 03:00 on 31 March 2013: one real second apart.
    const double before = DateHelper::extractDate("2013-03-31 01:59:59");
    const double after = DateHelper::extractDate("2013-03-31 03:00:00");
    EXPECT_EQ(after - before, 1000);
    EXPECT_EQ(DateHelper::toString(before + 2000, "hh:mm:ss"), "03:00:01");
    // A day of 23 hours: midnight to midnight.
    EXPECT_EQ(DateHelper::extractDate("2013-04-01") - DateHelper::extractDate("2013-03-31"), 23 * 3600000.0);
    EXPECT_FALSE(DateHelper::isDaylightSavings(before));
    EXPECT_TRUE(DateHelper::isDaylightSavings(after));
}

// Local times read back as they were written in zones of whole, half and odd offsets, on days
// with and without a change of offset, and each zone's own offset after another's.
TEST(DateHelper, localTimesReadBackInEveryZone) {
    const char* times[] = {"2013-03-30 12:00:00", "2013-03-31 01:59:59", "2013-03-31 03:00:00",
                           "2013-03-10 03:30:00", "2013-10-27 02:30:00", "2013-11-03 01:30:00",
                           "2013-10-28 00:00:00", "2012-02-29 23:59:59", "2013-12-31 23:59:59",
                           "1600-01-01 00:00:00", "2013-04-07 02:45:00"};
    for (const char* zoneId : {"Europe/Paris", "America/Montreal", "Asia/Kolkata", "Pacific/Chatham", "UTC"}) {
        Zone zone(zoneId);
        for (const char* t : times)
            EXPECT_EQ(DateHelper::toString(DateHelper::extractDate(t), "yyyy-MM-dd hh:mm:ss"), t) << zoneId << " " << t;
    }
    double paris = 0, montreal = 0;
    {
        Zone zone("Europe/Paris");
        paris = DateHelper::extractDate("2013-06-01 12:00:00");
        EXPECT_EQ(DateHelper::extractDate("2013-10-28") - DateHelper::extractDate("2013-10-27"), 25 * 3600000.0);
    }
    {
        Zone zone("America/Montreal");
        montreal = DateHelper::extractDate("2013-06-01 12:00:00");
    }
    EXPECT_EQ(montreal - paris, 6 * 3600000.0);
}

TEST(DateHelper, zoneOffsetsAndIds) {
    struct Case {
        const char* zone;
        const char* date;
        bool summer;
        const char* standard;
        const char* actual;
        std::uint32_t id;
    };
    const Case cases[] = {
        {"Europe/Paris", "2013-07-15", true, "+01:00", "+02:00", 4},
        {"Europe/Paris", "2013-01-15", false, "+01:00", "+01:00", 4},
        {"America/Montreal", "2013-07-15", true, "-05:00", "-04:00", 35},
        {"America/St_Johns", "2013-07-15", true, "-03:30", "-02:30", 28},
        {"Australia/Sydney", "2013-01-15", true, "+10:00", "+11:00", 18},
        {"Asia/Tokyo", "2013-07-15", false, "+09:00", "+09:00", 20},
        {"Asia/Kolkata", "2013-07-15", false, "+05:30", "+05:30", 23},
        {"Pacific/Kiritimati", "2013-07-15", false, "+14:00", "+14:00", 0},
        {"Europe/London", "2013-01-15", false, "+00:00", "+00:00", 31},
    };
    for (const auto& c : cases) {
        Zone zone(c.zone);
        const double d = DateHelper::extractDate(c.date);
        EXPECT_EQ(DateHelper::isDaylightSavings(d), c.summer) << c.zone << " " << c.date;
        EXPECT_EQ(DateHelper::getGMTString(d), c.standard) << c.zone;
        EXPECT_EQ(DateHelper::getGMTString(d, false), c.actual) << c.zone;
        EXPECT_EQ(DateHelper::getGMTID(d), c.id) << c.zone;
    }
    EXPECT_EQ(DateHelper::TIMEZONES.size(), 76u);
}
