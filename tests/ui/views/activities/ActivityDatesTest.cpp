// The calendar of the activity browser, its labels, the rows' date line, the list's order and the
// comparison of server addresses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/date/DateHelper.h"
#include "core/activities/Activity.h"
#include "core/api/APIActivity.h"
#include "ui/views/activities/ActivityDates.h"
#include "ui/views/activities/ActivityItemUI.h"
#include "ui/views/activities/SortedActivities.h"
#include "ui/views/activities/ViewActivities.h"
#include "ui/views/activities/LanguageScope.h"

using base::date::DateHelper;
using ui::views::activities::ActivityDates;
using ui::views::activities::ActivityItemUI;
using ui::views::activities::SortedActivities;
using ui::views::activities::ViewActivities;
using Mode = ActivityDates::Mode;

namespace {

// Takes the month as 1 to 12 and passes it on as 0 to 11. The result is in milliseconds and in
// local time, so it depends on the zone in force at the call.
double at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
    return DateHelper::localDate(y, m - 1, d, h, min, s, ms);
}

// Local time down to the second; milliseconds are dropped, so a test that cares about them checks
// them separately.
std::string text(double date) { return DateHelper::toString(date, "yyyy-MM-dd hh:mm:ss"); }

}  // namespace

// A period runs from local midnight of its first day to the last millisecond of its last day,
// whatever time of day the given date has. Weeks go from Sunday to Saturday and may cross a month
// or a year; February ends on the 29th in 2012 and on the 28th in 2013.
TEST(ActivityDates, periodsOfEachMode) {
    // Declared before the cases, because at() already uses the zone while the table is being
    // filled.
    kel::test::InZone zone("America/Toronto");
    struct Case {
        Mode mode;
        double date;
        const char* start;
        const char* end;
    } cases[] = {
        {Mode::Day, at(2013, 3, 4, 9, 5), "2013-03-04 00:00:00", "2013-03-04 23:59:59"},
        {Mode::Week, at(2013, 3, 3, 0, 0), "2013-03-03 00:00:00", "2013-03-09 23:59:59"},   // a Sunday starts its week
        {Mode::Week, at(2013, 3, 9, 23, 59), "2013-03-03 00:00:00", "2013-03-09 23:59:59"}, // a Saturday ends it
        {Mode::Week, at(2012, 12, 31, 12), "2012-12-30 00:00:00", "2013-01-05 23:59:59"},   // across the year
        {Mode::Month, at(2012, 2, 15), "2012-02-01 00:00:00", "2012-02-29 23:59:59"},
        {Mode::Month, at(2013, 2, 28, 23), "2013-02-01 00:00:00", "2013-02-28 23:59:59"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.date));
        const auto p = ActivityDates::period(c.mode, c.date);
        EXPECT_EQ(text(p.start), c.start);
        EXPECT_EQ(text(p.end), c.end);
        // Joins the seconds and the milliseconds: "59" and 999 give "59999". This pins the end to
        // the last millisecond, which text() can't show.
        EXPECT_EQ(DateHelper::toString(p.end, "ss") + std::to_string(std::int64_t(p.end) % 1000), "59999");
    }
}

// A month move that lands on a missing day takes the last day of that month: 31 January 2013 plus
// one gives 28 February, still at 10:30. Day and week moves count calendar days, not blocks of 24
// hours. 10 March 2013 has only 23 hours in Toronto, so midnight plus 24 hours would read 01:00 on
// the 11th; across 3 November, seven times 24 hours would fall back to 23:00 on the 9th.
TEST(ActivityDates, movesKeepTheDayAndTheTimeOfDay) {
    kel::test::InZone zone("America/Toronto");
    struct Case {
        Mode mode;
        double date;
        int steps;
        const char* expected;
    } cases[] = {
        {Mode::Month, at(2013, 1, 31, 10, 30), 1, "2013-02-28 10:30:00"},
        {Mode::Month, at(2012, 1, 31), 1, "2012-02-29 00:00:00"},
        {Mode::Month, at(2013, 3, 31), -1, "2013-02-28 00:00:00"},
        {Mode::Month, at(2013, 12, 15), 1, "2014-01-15 00:00:00"},
        {Mode::Day, at(2013, 3, 1), -1, "2013-02-28 00:00:00"},
        // Across both changes of summer time the hour stays (10 March and 3 November 2013).
        {Mode::Day, at(2013, 3, 10), 1, "2013-03-11 00:00:00"},
        {Mode::Day, at(2013, 3, 11), -1, "2013-03-10 00:00:00"},
        {Mode::Week, at(2013, 3, 3), 1, "2013-03-10 00:00:00"},
        {Mode::Week, at(2013, 3, 10), 1, "2013-03-17 00:00:00"},
        {Mode::Week, at(2013, 3, 17), -1, "2013-03-10 00:00:00"},
        {Mode::Week, at(2013, 11, 3), 1, "2013-11-10 00:00:00"},
        {Mode::Week, at(2013, 10, 27), 1, "2013-11-03 00:00:00"},
        {Mode::Week, at(2013, 11, 10), -1, "2013-11-03 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text(c.date) + " " + std::to_string(c.steps));
        EXPECT_EQ(text(ActivityDates::moved(c.mode, c.date, c.steps)), c.expected);
    }
    // Ten weeks back and eleven on from a week whose start lies before a change of time.
    const double start = at(2013, 3, 3);
    // Each step is counted from the same start, not from the previous result. The range goes from
    // 23 December 2012 to 19 May 2013, and from k = 2 (17 March) on, the dates lie in summer time.
    for (int k = -10; k <= 11; ++k)
        EXPECT_EQ(DateHelper::toString(ActivityDates::moved(Mode::Week, start, k), "hh:mm:ss"), "00:00:00") << k;
}

// The start of the week leaves out what it shares with the end. Within one month it is only the
// day, and the end has the full month name ("3 to 9 March 2013"). Across two months both names are
// shortened and the year stands once, at the end. Across two years each side has its own year. The
// sentence around the dates comes from the pattern, the month names and their short forms from the
// locale.
TEST(ActivityDates, weekLabelsInEachLanguage) {
    struct Case {
        const char* locale;
        const char* pattern;
        double start, end;
        const char* expected;
    } cases[] = {
        {"en-CA", "From %start% to %end%", at(2013, 3, 3), at(2013, 3, 9), "From 3 to 9 March 2013"},
        {"en-CA", "From %start% to %end%", at(2013, 2, 24), at(2013, 3, 2), "From 24 Feb to 2 Mar 2013"},
        {"en-CA", "From %start% to %end%", at(2012, 12, 30), at(2013, 1, 5), "From 30 Dec 2012 to 5 Jan 2013"},
        {"fr-CA", "Du %start% au %end%", at(2013, 3, 3), at(2013, 3, 9), "Du 3 au 9 mars 2013"},
        {"fr-CA", "Du %start% au %end%", at(2013, 2, 24), at(2013, 3, 2), "Du 24 févr. au 2 mars 2013"},
        {"fr-FR", "Du %start% au %end%", at(2012, 12, 30), at(2013, 1, 5), "Du 30 déc. 2012 au 5 janv. 2013"},
        {"fr-FR", "Du %start% au %end%", at(2013, 2, 24), at(2013, 3, 2), "Du 24 févr. au 2 mars 2013"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(ActivityDates::weekLabel(c.start, c.end, c.pattern, c.locale), c.expected);
    }
}

TEST(ActivityDates, dayAndMonthLabels) {
    const double date = at(2013, 3, 4, 9, 5);
    EXPECT_EQ(ActivityDates::dayLabel(date, "en-CA"), "March 4, 2013");
    EXPECT_EQ(ActivityDates::dayLabel(date, "fr-CA"), "4 mars 2013");
    // A locale whose long style begins with a lower-case word (Inari Sami's month) gets its capital.
    EXPECT_EQ(ActivityDates::dayLabel(date, "smn"), "Njuhčâmáánu 4. 2013");
    // The name is picked from the comma-separated list by position and used as written, so "mars"
    // keeps its small letter here.
    EXPECT_EQ(ActivityDates::monthLabel(date, "janvier,février,mars,avril,mai,juin,juillet,août,septembre,octobre,"
                                              "novembre,décembre"),
              "mars 2013");
    // The year is padded to four digits, so 987 reads "0987"; December takes the twelfth item,
    // "D".
    EXPECT_EQ(ActivityDates::monthLabel(at(987, 12, 1), "J,F,M,A,M,J,J,A,S,O,N,D"), "D 0987");
}

// The day list starts with Sunday and the month list with January: 4 March 2013 was a Monday, so
// it takes the second day name and the third month name. The day number has two digits, and
// seconds are cut off rather than rounded, so 23:59:59 reads 23:59. An empty date, a month 13 or
// plain words give an empty line, not an error.
TEST(ActivityItemUI, theDateLineOfAStart) {
    struct Case {
        const char* date;
        const char* pattern;
        const char* days;
        const char* months;
        const char* expected;
    } cases[] = {
        {"2013-03-04 09:05:00", "%dayName% %day% %month% at %time%",
         "Sunday,Monday,Tuesday,Wednesday,Thursday,Friday,Saturday",
         "January,February,March,April,May,June,July,August,September,October,November,December",
         "Monday 04 March at 09:05"},
        {"2013-03-04 09:05:00", "%dayName% le %day% %month% à %time%", "Dimanche,Lundi,Mardi,Mercredi,Jeudi,Vendredi,Samedi",
         "Janvier,Février,Mars,Avril,Mai,Juin,Juillet,Août,Septembre,Octobre,Novembre,Décembre",
         "Lundi le 04 Mars à 09:05"},
        {"2013-12-29 23:59:59", "%dayName% %day% %month% at %time%", "Su,Mo,Tu,We,Th,Fr,Sa", "1,2,3,4,5,6,7,8,9,10,11,12",
         "Su 29 12 at 23:59"},
        {"", "%dayName%", "Su", "1", ""},
        {"2013-13-04 09:05:00", "%dayName%", "Su", "1", ""},
        {"not a date", "%dayName%", "Su", "1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(ActivityItemUI::dateLine(c.date, c.pattern, c.days, c.months), c.expected);
    }
}

namespace {

// Builds an activity from a record as the API would deliver it. The type decides the group: in the
// test below 1 is Standard, 2 is Permanent, 3 and 5 are Personal, and 4 belongs to none. The
// default date is the same for all, so activities that don't give one can differ only by title.
std::unique_ptr<core::activities::Activity> activity(const char* id, std::uint32_t type, const char* title,
                                                     const char* date = "2013-03-04 09:00:00") {
    core::api::APIActivity record;
    record.ID = id;
    record.Type = type;
    record.Title = title;
    record.Date = date;
    record.HasAccess = 1;
    return std::make_unique<core::activities::Activity>(record);
}

}  // namespace

// Normal activities by start, the other groups by title under the language's collation without
// regard to case (character codes would put "Été" after "Zoo" and "zèbre" after "Zoo"), personal and
// advisor activities mixed, plan activities nowhere; an activity placed again moves.
TEST(SortedActivities, groupsAndTheirOrder) {
    // Owns the activities. `sorted` is declared later and so destroyed first, while they still
    // exist.
    std::vector<std::unique_ptr<core::activities::Activity>> all;
    all.push_back(activity("n2", 1, "Late", "2013-03-04 10:00:00"));
    all.push_back(activity("p1", 3, "Zoo"));
    all.push_back(activity("a1", 5, "été"));
    all.push_back(activity("n1", 1, "Early", "2013-03-04 08:00:00"));
    all.push_back(activity("m1", 2, "zèbre"));
    all.push_back(activity("m2", 2, "Abeille"));
    all.push_back(activity("u1", 4, "Plan"));
    all.push_back(activity("p2", 3, "Été 2"));
    SortedActivities sorted("fr-CA");
    // Placed in an order that is wrong for every group, so the list has to sort as it inserts.
    for (auto& a : all) sorted.place(*a);
    std::vector<std::string> ids;
    for (const auto& e : sorted.entries()) ids.push_back(e.id);
    // Eight were placed and seven are listed, as u1 has type 4. The groups follow one another: n1
    // (08:00) and n2 (10:00), then "Abeille" and "zèbre", then "été", "Été 2" and "Zoo". The
    // advisor's a1 thus stands before p2 and p1 by its title alone.
    EXPECT_EQ(ids, (std::vector<std::string>{"n1", "n2", "m2", "m1", "a1", "p2", "p1"}));
    EXPECT_EQ(sorted.count(SortedActivities::Standard), 2u);
    EXPECT_EQ(sorted.count(SortedActivities::Permanent), 2u);
    EXPECT_EQ(sorted.count(SortedActivities::Personal), 3u);
    EXPECT_FALSE(SortedActivities::groupOf(4));
    // a1 is entry 4, counted from 0, but row 7: the row index isn't the entry index, and within
    // the Personal group it runs 3 ahead.
    EXPECT_EQ(SortedActivities::rowIndex(*sorted.indexOf("a1"), SortedActivities::Personal), 7u);

    core::api::APIActivity later;
    later.ID = "n1";
    later.Type = 1;
    later.Title = "Early";
    later.Date = "2013-03-05 08:00:00";
    // The start of n1 moves from 4 March 08:00 to 5 March 08:00, past n2 on 4 March at 10:00.
    // Placing it again must take it from entry 0 to entry 1.
    all[3]->updateData(later);
    sorted.place(*all[3]);
    EXPECT_EQ(sorted.entries()[1].id, "n1");
    EXPECT_TRUE(sorted.remove("n1"));
    // Removing an id that is no longer listed returns false and changes nothing. The size of 6
    // below, one less than the seven listed before, also shows that placing n1 twice had not left
    // two entries.
    EXPECT_FALSE(sorted.remove("n1"));
    EXPECT_EQ(sorted.size(), 6u);
    for (auto& a : all) a->unload();
}

// Case in the scheme and host, a slash at the end and the scheme's default port make no
// difference. The default depends on the scheme: 80 is dropped for http and 443 for https, so
// https with port 80 is another server. A different scheme, host, port or path also separates two
// addresses. Two empty addresses don't match, so equal strings alone are not enough.
TEST(ViewActivities, serverAddressesComparedNormalised) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"http://127.0.0.1:47080", "http://127.0.0.1:47080", true},
        {"https://Kel.Example.org", "https://kel.example.org/", true},
        {"HTTPS://kel.example.org:443", "https://kel.example.org", true},
        {"http://kel.example.org:80/", "http://kel.example.org", true},
        {"http://kel.example.org/app/", "http://kel.example.org/app", true},
        {"http://kel.example.org", "https://kel.example.org", false},
        {"http://kel.example.org:8080", "http://kel.example.org", false},
        {"https://kel.example.org:80", "https://kel.example.org", false},
        {"http://kel.example.org/app", "http://kel.example.org/other", false},
        {"http://other.example.org", "http://kel.example.org", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        EXPECT_EQ(ViewActivities::sameServer(c.a, c.b), c.same);
        // Compared the other way round as well, since the answer must not depend on which address
        // comes first.
        EXPECT_EQ(ViewActivities::sameServer(c.b, c.a), c.same);
    }
}
