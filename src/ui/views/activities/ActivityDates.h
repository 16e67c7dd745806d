#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/locid.h>

namespace ui::views::activities {

// The calendar of the activity browser: periods of a day, a week (Sunday to Saturday in every
// language) or a month, moves between them and the labels that name them. Dates are milliseconds
// since the epoch read in the device's time zone; every move goes through the calendar, so that
// a day across a change of summer time keeps its hour. Labels are made for a locale code such as
// "fr-CA".
class ActivityDates {
public:
    enum class Mode : std::uint32_t { Day = 0, Week = 1, Month = 2 };

    struct Period {
        double start = 0;  // 00:00:00.000
        double end = 0;    // 23:59:59.999
    };

    // The field values of a date, the month counted from 0 and the weekday from 0 (Sunday).
    struct Fields {
        std::int32_t year = 0, month = 0, day = 0, weekday = 0, hours = 0, minutes = 0;
    };

    [[nodiscard]] static Period period(Mode mode, double date);
    // `steps` days, weeks or calendar months later (earlier when negative); a month move keeps
    // the day, cut to the target month's last day. The time of day stays.
    [[nodiscard]] static double moved(Mode mode, double date, std::int32_t steps);
    [[nodiscard]] static double addDays(double date, std::int32_t days);
    // The same time on the given year, month and day, the day cut to that month's last day.
    [[nodiscard]] static double withDate(double date, std::int32_t year, std::int32_t month, std::int32_t day);
    [[nodiscard]] static Fields fields(double date);
    [[nodiscard]] static std::int32_t daysInMonth(std::int32_t year, std::int32_t month);

    // The long date style of the locale, its first character in upper case.
    [[nodiscard]] static std::string dayLabel(double date, std::string_view locale);
    // The name from the comma list of months, a space and the four-digit year.
    [[nodiscard]] static std::string monthLabel(double date, std::string_view months);
    // `pattern` ("From %start% to %end%") with both ends: in one month the start's day alone and
    // the end as "d MMMM yyyy"; otherwise both as "d MMM yyyy", the start without its year (and
    // the space before it) when both lie in one year.
    [[nodiscard]] static std::string weekLabel(double start, double end, std::string_view pattern,
                                               std::string_view locale);
    // The date in an ICU pattern of the locale.
    [[nodiscard]] static std::string format(double date, std::string_view pattern, std::string_view locale);

    // "fr-CA" as an ICU locale; a code without a country is the language alone.
    [[nodiscard]] static icu::Locale locale(std::string_view code);

    // The items of a comma list ("a,b,c").
    [[nodiscard]] static std::vector<std::string> split(std::string_view list);
};

}  // namespace ui::views::activities
