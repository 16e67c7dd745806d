#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base::date {

// Dates and durations. A date is a number of milliseconds since the Unix epoch (as the runtime's
// Date); its fields are read in the device's time zone (ICU's default zone). "Now" is the
// runtime's wall clock.
class DateHelper {
public:
    struct TimeZone {
        std::uint32_t id;
        std::string_view GMT;  // standard offset: sign, hours, ":", minutes
        std::string_view description;
    };
    // Ordered by offset from +00:00 up to +13:00, then -01:00 down to -12:00.
    static const std::array<TimeZone, 76> TIMEZONES;

    // "01:02:05"; hours when forced or present, without the leading zeros of hours and minutes
    // unless forceDoubleDigits.
    [[nodiscard]] static std::string formatTime(std::uint32_t duration, bool forceHours = true,
                                                bool forceDoubleDigits = true);
    // The local date of a web API text such as "2013-10-25T14:30:00": the numbers in order are
    // year, month, day, hours, minutes, seconds (the rest ignored); the fields roll over as in date
    // arithmetic. NaN when the year, month or day is missing.
    [[nodiscard]] static double extractDate(std::string_view dateTime);
    // The local date of the fields, the month counted from 0; the fields roll over as in date
    // arithmetic. NaN when the calendar cannot be had.
    [[nodiscard]] static double localDate(std::int32_t year, std::int32_t monthIndex, std::int32_t day,
                                          std::int32_t hours = 0, std::int32_t minutes = 0, std::int32_t seconds = 0,
                                          std::int32_t milliseconds = 0);
    // The pattern with its first yyyy (or yy), MM (M), dd (d), hh (h, 0 to 23), mm (m) and ss (s)
    // replaced; empty for a date that is not a number.
    [[nodiscard]] static std::string toString(double date, std::string_view dateFormat = "yyyy-MM-dd");
    // Whether the date is in summer time of its year, in either hemisphere.
    [[nodiscard]] static bool isDaylightSavings(double date);
    // The offset from UTC east of Greenwich ("+01:00"); summer time taken off when asked.
    [[nodiscard]] static std::string getGMTString(std::optional<double> date = std::nullopt,
                                                  bool cancelDaylightSavings = true);
    // The first zone of the table with the date's standard offset; 0 when none has it.
    [[nodiscard]] static std::uint32_t getGMTID(std::optional<double> date = std::nullopt);

    [[nodiscard]] static double now();
};

}  // namespace base::date
