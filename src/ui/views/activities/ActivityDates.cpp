/*
 * Does the activity browser's calendar arithmetic and date labels with ICU. An operation on a date
 * builds a fresh Gregorian calendar at that instant in the default time zone, changes its fields
 * and reads the result back through timeOf, so no state is shared between calls. Day and week
 * labels go through ICU formatters for the given locale, while month labels take their names from
 * a comma list cut by split. A calendar that can't be made or read throws; a formatter that can't
 * be made gives an empty text.
 */
#include "ui/views/activities/ActivityDates.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace ui::views::activities {

namespace {

// The calendar adopts the zone that createDefault() allocates and deletes it with itself, so the
// zone must not be freed here.
std::unique_ptr<icu::GregorianCalendar> calendarAt(double date) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::createDefault(), status);
    if (U_FAILURE(status)) throw std::runtime_error("calendrier indisponible");
    cal->setTime(date, status);
    return cal;
}

// Setting fields on an ICU calendar only records them; this read resolves them into an instant,
// which is why field changes are followed by timeOf.
double timeOf(icu::Calendar& cal) {
    UErrorCode status = U_ZERO_ERROR;
    const double t = cal.getTime(status);
    if (U_FAILURE(status)) throw std::runtime_error("date hors du calendrier");
    return t;
}

void setTimeOfDay(icu::Calendar& cal, std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms) {
    cal.set(UCAL_HOUR_OF_DAY, h);
    cal.set(UCAL_MINUTE, m);
    cal.set(UCAL_SECOND, s);
    cal.set(UCAL_MILLISECOND, ms);
}

std::int32_t get(icu::Calendar& cal, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    return cal.get(field, status);
}

std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Replaces the first occurrence alone and leaves a text without the placeholder as it is.
void replaceOnce(std::string& text, std::string_view placeholder, const std::string& value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

ActivityDates::Period ActivityDates::period(Mode mode, double date) {
    auto cal = calendarAt(date);
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts weekdays from Sunday = 1, so a Wednesday (4) goes back 3 days and a Sunday none,
    // whatever day the locale starts its week on.
    if (mode == Mode::Week) cal->add(UCAL_DATE, -(get(*cal, UCAL_DAY_OF_WEEK) - UCAL_SUNDAY), status);
    if (mode == Mode::Month) cal->set(UCAL_DATE, 1);
    setTimeOfDay(*cal, 0, 0, 0, 0);
    Period p;
    // The start must be read before the lines below, which move the same calendar on to the
    // period's end.
    p.start = timeOf(*cal);
    // Six calendar days, not six times 24 hours, so a week with a change of summer time still ends
    // on its Saturday.
    if (mode == Mode::Week) cal->add(UCAL_DATE, 6, status);
    // The calendar stands on the 1st here, so the maximum is that of the wanted month: 29 for
    // February 2024.
    if (mode == Mode::Month) cal->set(UCAL_DATE, cal->getActualMaximum(UCAL_DATE, status));
    setTimeOfDay(*cal, 23, 59, 59, 999);
    p.end = timeOf(*cal);
    return p;
}

// A day cut by a month move is not restored by the next one: 31 January goes to 28 February in a
// common year, and one more month gives 28 March.
double ActivityDates::moved(Mode mode, double date, std::int32_t steps) {
    auto cal = calendarAt(date);
    UErrorCode status = U_ZERO_ERROR;
    switch (mode) {
        case Mode::Day:
            cal->add(UCAL_DATE, steps, status);
            break;
        case Mode::Week:
            cal->add(UCAL_DATE, 7 * steps, status);
            break;
        case Mode::Month:
            cal->add(UCAL_MONTH, steps, status);  // pins the day to the month's last
            break;
    }
    return timeOf(*cal);
}

double ActivityDates::addDays(double date, std::int32_t days) { return moved(Mode::Day, date, days); }

double ActivityDates::withDate(double date, std::int32_t year, std::int32_t month, std::int32_t day) {
    auto cal = calendarAt(date);
    UErrorCode status = U_ZERO_ERROR;
    // The day goes to 1 before year and month change. With the 31st left in place, setting April
    // would resolve to 1 May, and the maximum below would be May's.
    cal->set(UCAL_DATE, 1);
    cal->set(UCAL_YEAR, year);
    cal->set(UCAL_MONTH, month);
    const std::int32_t last = cal->getActualMaximum(UCAL_DATE, status);
    // A day under 1 becomes the 1st, and one past the end the month's last: 31 asked for April
    // gives 30.
    cal->set(UCAL_DATE, std::max(1, std::min(day, last)));
    return timeOf(*cal);
}

ActivityDates::Fields ActivityDates::fields(double date) {
    auto cal = calendarAt(date);
    return {get(*cal, UCAL_YEAR),  get(*cal, UCAL_MONTH),       get(*cal, UCAL_DATE),
            get(*cal, UCAL_DAY_OF_WEEK) - UCAL_SUNDAY, get(*cal, UCAL_HOUR_OF_DAY), get(*cal, UCAL_MINUTE)};
}

std::int32_t ActivityDates::daysInMonth(std::int32_t year, std::int32_t month) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar cal(status);
    // Clears the present time that the constructor filled in, so that only the given year and
    // month decide the result; the month counts from 0, so 2024 and 1 give 29.
    cal.clear();
    cal.set(year, month, 1);
    return cal.getActualMaximum(UCAL_DATE, status);
}

std::string ActivityDates::dayLabel(double date, std::string_view locale) {
    const icu::Locale loc = ActivityDates::locale(locale);
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, loc));
    if (!formatter) return {};
    icu::UnicodeString text;
    formatter->format(date, text);
    if (text.length() > 0) {
        // The index after the first whole code point, so that a character made of two UTF-16 units
        // isn't split. The upper-case form may be longer than the original, hence a replacement by
        // range.
        const std::int32_t first = text.moveIndex32(0, 1);
        icu::UnicodeString head(text, 0, first);
        text.replace(0, first, head.toUpper(loc));
    }
    return utf8(text);
}

// A month beyond the end of the list has an empty name, which leaves a space and the year. Month 2
// of "January,February,March" in 2024 gives "March 2024".
std::string ActivityDates::monthLabel(double date, std::string_view months) {
    const Fields f = fields(date);
    const auto names = split(months);
    const std::string name = std::size_t(f.month) < names.size() ? names[std::size_t(f.month)] : std::string();
    std::string year = std::to_string(f.year);
    while (year.size() < 4) year.insert(year.begin(), '0');
    return name + " " + year;
}

std::string ActivityDates::format(double date, std::string_view pattern, std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString::fromUTF8(std::string(pattern)), ActivityDates::locale(locale), status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    formatter.format(date, text);
    return utf8(text);
}

// From 3 to 9 March 2024 the ends in English are "3" and "9 March 2024"; from 31 March to 6 April
// they are "31 Mar" and "6 Apr 2024". A week from December into January keeps both years.
std::string ActivityDates::weekLabel(double start, double end, std::string_view pattern, std::string_view locale) {
    const Fields s = fields(start), e = fields(end);
    std::string startText, endText;
    if (s.year == e.year && s.month == e.month) {
        startText = std::to_string(s.day);
        endText = format(end, "d MMMM yyyy", locale);
    } else {
        startText = format(start, "d MMM yyyy", locale);
        endText = format(end, "d MMM yyyy", locale);
        if (s.year == e.year) {
            // The year is formatted in the same locale as the text searched, so that its digits
            // match there too.
            const std::string year = format(start, "yyyy", locale);
            if (const auto at = startText.find(year); at != std::string::npos) {
                std::size_t from = at, to = at + year.size();
                while (from > 0 && startText[from - 1] == ' ') --from;
                // With nothing before the year, the blanks after it go instead, so that the text
                // doesn't begin with a space.
                if (from == 0)
                    while (to < startText.size() && startText[to] == ' ') ++to;
                startText.erase(from, to - from);
            }
        }
    }
    std::string text(pattern);
    replaceOnce(text, "%start%", startText);
    replaceOnce(text, "%end%", endText);
    return text;
}

icu::Locale ActivityDates::locale(std::string_view code) {
    const std::string text(code);
    const auto dash = text.find('-');
    if (dash == std::string::npos) return icu::Locale(text.c_str());
    return icu::Locale(text.substr(0, dash).c_str(), text.substr(dash + 1).c_str());
}

// Empty items are kept, so that positions still match month or weekday numbers: "a,,b" gives three
// items, and a comma at the end adds an empty last one. Blanks aren't trimmed, and an empty list
// gives no items.
std::vector<std::string> ActivityDates::split(std::string_view list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    std::size_t from = 0;
    while (true) {
        const auto comma = list.find(',', from);
        out.emplace_back(list.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return out;
}

}  // namespace ui::views::activities
