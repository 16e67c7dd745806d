#include "base/date/DateHelper.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace base::date {

const std::array<DateHelper::TimeZone, 76> DateHelper::TIMEZONES{{
    {31, "+00:00", "Casablanca, Monrovia"},
    {2, "+00:00", "Greenwich Mean Time : Dublin, Edinburgh, Lisbon, London"},
    {4, "+01:00", "Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"},
    {6, "+01:00", "Belgrade, Bratislava, Budapest, Ljubljana, Prague"},
    {3, "+01:00", "Brussels, Copenhagen, Madrid, Paris"},
    {57, "+01:00", "Sarajevo, Skopje, Warsaw, Zagreb"},
    {69, "+01:00", "West Central Africa"},
    {7, "+02:00", "Athens, Istanbul, Minsk"},
    {5, "+02:00", "Bucharest"},
    {49, "+02:00", "Cairo"},
    {50, "+02:00", "Harare, Pretoria"},
    {59, "+02:00", "Helsinki, Kyiv, Riga, Sofia, Tallinn, Vilnius"},
    {27, "+02:00", "Jerusalem"},
    {26, "+03:00", "Baghdad"},
    {74, "+03:00", "Kuwait, Riyadh"},
    {51, "+03:00", "Moscow, St. Petersburg, Volgograd"},
    {56, "+03:00", "Nairobi"},
    {25, "+03:30", "Tehran"},
    {24, "+04:00", "Abu Dhabi, Muscat"},
    {54, "+04:00", "Baku, Tbilisi, Yerevan"},
    {48, "+04:30", "Kabul"},
    {58, "+05:00", "Ekaterinburg"},
    {47, "+05:00", "Islamabad, Karachi, Tashkent"},
    {23, "+05:30", "Chennai, Kolkata, Mumbai, New Delhi"},
    {62, "+05:45", "Kathmandu"},
    {46, "+06:00", "Almaty, Novosibirsk"},
    {71, "+06:00", "Astana, Dhaka"},
    {66, "+06:00", "Sri Jayawardenepura"},
    {61, "+06:30", "Rangoon"},
    {22, "+07:00", "Bangkok, Hanoi, Jakarta"},
    {64, "+07:00", "Krasnoyarsk"},
    {45, "+08:00", "Beijing, Chongqing, Hong Kong, Urumqi"},
    {63, "+08:00", "Irkutsk, Ulaan Bataar"},
    {21, "+08:00", "Kuala Lumpur, Singapore"},
    {73, "+08:00", "Perth"},
    {75, "+08:00", "Taipei"},
    {20, "+09:00", "Osaka, Sapporo, Tokyo"},
    {72, "+09:00", "Seoul"},
    {70, "+09:00", "Yakutsk"},
    {19, "+09:30", "Adelaide"},
    {44, "+09:30", "Darwin"},
    {18, "+10:00", "Brisbane"},
    {76, "+10:00", "Canberra, Melbourne, Sydney"},
    {43, "+10:00", "Guam, Port Moresby"},
    {42, "+10:00", "Hobart"},
    {68, "+10:00", "Vladivostok"},
    {41, "+11:00", "Magadan, Solomon Is., New Caledonia"},
    {17, "+12:00", "Auckland, Wellington"},
    {40, "+12:00", "Fiji, Kamchatka, Marshall Is."},
    {67, "+13:00", "Nuku'alofa"},
    {29, "-01:00", "Azores"},
    {53, "-01:00", "Cape Verde Is."},
    {30, "-02:00", "Mid-Atlantic"},
    {8, "-03:00", "Brasilia"},
    {32, "-03:00", "Buenos Aires, Georgetown"},
    {60, "-03:00", "Greenland"},
    {28, "-03:30", "Newfoundland"},
    {9, "-04:00", "Atlantic Time (Canada)"},
    {33, "-04:00", "La Paz"},
    {65, "-04:00", "Santiago"},
    {78, "-04:30", "Caracas"},
    {35, "-05:00", "Bogota, Lima, Quito"},
    {10, "-05:00", "Eastern Time (US and Canada)"},
    {34, "-05:00", "Indiana (East)"},
    {55, "-06:00", "Central America"},
    {11, "-06:00", "Central Time (US and Canada)"},
    {37, "-06:00", "Guadalajara, Mexico City, Monterrey"},
    {36, "-06:00", "Saskatchewan"},
    {38, "-07:00", "Arizona"},
    {77, "-07:00", "Chihuahua, La Paz, Mazatlan"},
    {12, "-07:00", "Mountain Time (US and Canada)"},
    {13, "-08:00", "Pacific Time (US and Canada); Tijuana"},
    {14, "-09:00", "Alaska"},
    {15, "-10:00", "Hawaii"},
    {16, "-11:00", "Midway Island, Samoa"},
    {39, "-12:00", "International Date Line West"},
}};

namespace {
// The device's zone and a lenient Gregorian calendar in it (so that fields roll over), kept per
// thread: building them takes microseconds, while checking that the default zone is still the
// same takes a copy and a comparison. A new default zone builds them again.
struct LocalCalendar {
    std::unique_ptr<icu::TimeZone> zone;
    std::unique_ptr<icu::GregorianCalendar> calendar;
    // Per day (days since the epoch), the zone's offset in milliseconds when it holds all day;
    // NaN for a day with a change of offset, which the calendar reads field by field.
    std::unordered_map<std::int64_t, double> dayOffsets;
};

LocalCalendar* localCalendar() {
    thread_local LocalCalendar kept;
    std::unique_ptr<icu::TimeZone> current(icu::TimeZone::createDefault());
    if (!current) return nullptr;
    if (!kept.calendar || !kept.zone || *kept.zone != *current) {
        UErrorCode status = U_ZERO_ERROR;
        auto cal = std::make_unique<icu::GregorianCalendar>(current->clone(), status);
        if (U_FAILURE(status)) return nullptr;
        cal->setLenient(true);
        kept.zone = std::move(current);
        kept.calendar = std::move(cal);
        kept.dayOffsets.clear();
    }
    return &kept;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

unsigned daysInMonth(std::int32_t y, std::int32_t m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

double icuLocal(icu::GregorianCalendar& cal, std::int32_t year, std::int32_t monthIndex, std::int32_t day,
                std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t milliseconds) {
    cal.clear();
    cal.set(year, monthIndex, day, hours, minutes, seconds);
    cal.set(UCAL_MILLISECOND, milliseconds);
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = cal.getTime(status);
    return U_FAILURE(status) ? std::nan("") : date;
}

// Minutes east of UTC at the date (summer time included).
int offsetMinutes(const icu::TimeZone& zone, double date) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    zone.getOffset(date, false, raw, dst, status);
    return U_FAILURE(status) ? 0 : (raw + dst) / 60000;
}

// The number, with a leading "0" below 10 when asked.
std::string padded(std::uint32_t v, bool pad = true) {
    std::string out = std::to_string(v);
    if (pad && v < 10) out.insert(out.begin(), '0');
    return out;
}
std::string twoDigits(int v) { return padded(static_cast<std::uint32_t>(v)); }

// Replaces the first occurrence of the long code, or when there is none of the short one.
void replaceCode(std::string& text, std::string_view longCode, const std::string& longValue, std::string_view shortCode,
                 const std::string& shortValue) {
    if (auto at = text.find(longCode); at != std::string::npos) {
        text.replace(at, longCode.size(), longValue);
    } else if (auto at2 = text.find(shortCode); at2 != std::string::npos) {
        text.replace(at2, shortCode.size(), shortValue);
    }
}
}  // namespace

double DateHelper::now() { return static_cast<double>(platform::runtime::Runtime::get().wallClock()); }

std::string DateHelper::formatTime(std::uint32_t duration, bool forceHours, bool forceDoubleDigits) {
    const std::uint32_t h = duration / 3600, m = duration % 3600 / 60, s = duration % 60;
    std::string out;
    if (forceHours || h > 0) {
        out += padded(h, forceDoubleDigits);
        out += ':';
    }
    out += padded(m, forceDoubleDigits);
    out += ':';
    out += padded(s);
    return out;
}

double DateHelper::extractDate(std::string_view text) {
    // The runs of digits, in order (the first six read); an empty time part reads 0.
    int32_t fields[6] = {0, 0, 0, 0, 0, 0};
    std::size_t parts = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (parts < 6) {
            auto [p, ec] = std::from_chars(text.data() + i, text.data() + j, fields[parts]);
            if (ec != std::errc()) return std::nan("");
        }
        ++parts;
        i = j;
    }
    if (parts < 3) return std::nan("");
    return localDate(fields[0], fields[1] - 1, fields[2], fields[3], fields[4], fields[5]);
}

double DateHelper::localDate(std::int32_t year, std::int32_t monthIndex, std::int32_t day, std::int32_t hours,
                             std::int32_t minutes, std::int32_t seconds, std::int32_t milliseconds) {
    LocalCalendar* local = localCalendar();
    if (!local) return std::nan("");
    icu::GregorianCalendar& cal = *local->calendar;
    // Fields in their ranges, from the Gregorian reform on, are counted by hand with the zone's
    // offset of that day, asked once a day; the calendar reads the rest (and rolls them over).
    const bool plain = year >= 1583 && year <= 9999 && monthIndex >= 0 && monthIndex < 12 && day >= 1 &&
                       static_cast<unsigned>(day) <= daysInMonth(year, monthIndex + 1) && hours >= 0 && hours < 24 &&
                       minutes >= 0 && minutes < 60 && seconds >= 0 && seconds < 60 && milliseconds >= 0 &&
                       milliseconds < 1000;
    if (!plain) return icuLocal(cal, year, monthIndex, day, hours, minutes, seconds, milliseconds);
    constexpr double kDay = 86400000.0;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(monthIndex + 1), static_cast<unsigned>(day));
    auto it = local->dayOffsets.find(days);
    if (it == local->dayOffsets.end()) {
        if (local->dayOffsets.size() >= 4096) local->dayOffsets.clear();
        const double start = icuLocal(cal, year, monthIndex, day, 0, 0, 0, 0);
        const double next = icuLocal(cal, year, monthIndex, day + 1, 0, 0, 0, 0);
        const double offset = next - start == kDay ? static_cast<double>(days) * kDay - start : std::nan("");
        it = local->dayOffsets.emplace(days, offset).first;
    }
    if (std::isnan(it->second)) return icuLocal(cal, year, monthIndex, day, hours, minutes, seconds, milliseconds);
    return static_cast<double>(days) * kDay + hours * 3600000.0 + minutes * 60000.0 + seconds * 1000.0 + milliseconds -
           it->second;
}

std::string DateHelper::toString(double date, std::string_view dateFormat) {
    if (!std::isfinite(date)) return {};
    LocalCalendar* local = localCalendar();
    if (!local) return {};
    icu::GregorianCalendar* cal = local->calendar.get();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(date, status);
    auto field = [&](UCalendarDateFields f) { return cal->get(f, status); };
    const int year = field(UCAL_YEAR), month = field(UCAL_MONTH) + 1, day = field(UCAL_DATE);
    const int hour = field(UCAL_HOUR_OF_DAY), minute = field(UCAL_MINUTE), second = field(UCAL_SECOND);
    if (U_FAILURE(status)) return {};
    std::string out(dateFormat);
    const std::string fullYear = std::to_string(year);
    // "yy" is the third and fourth characters of the year's text, whatever its length.
    replaceCode(out, "yyyy", fullYear, "yy", fullYear.size() > 2 ? fullYear.substr(2, 2) : std::string());
    replaceCode(out, "MM", twoDigits(month), "M", std::to_string(month));
    replaceCode(out, "dd", twoDigits(day), "d", std::to_string(day));
    replaceCode(out, "hh", twoDigits(hour), "h", std::to_string(hour));
    replaceCode(out, "mm", twoDigits(minute), "m", std::to_string(minute));
    replaceCode(out, "ss", twoDigits(second), "s", std::to_string(second));
    return out;
}

bool DateHelper::isDaylightSavings(double date) {
    if (!std::isfinite(date)) return false;
    LocalCalendar* local = localCalendar();
    if (!local) return false;
    icu::GregorianCalendar* cal = local->calendar.get();
    const icu::TimeZone& zone = *local->zone;
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(date, status);
    const int year = cal->get(UCAL_YEAR, status);
    if (U_FAILURE(status)) return false;
    // Offsets as UTC minus local time (negative east of Greenwich).
    const int o = -offsetMinutes(zone, date);
    for (int month = 11; month >= 0; --month) {
        cal->clear();
        cal->set(year, month, 1, 0, 0, 0);
        const UDate first = cal->getTime(status);
        if (U_FAILURE(status)) return false;
        const int monthOffset = -offsetMinutes(zone, first);
        if (monthOffset != o) return monthOffset > o;
    }
    return false;
}

std::string DateHelper::getGMTString(std::optional<double> date, bool cancelDaylightSavings) {
    const double d = date ? *date : now();
    const LocalCalendar* local = localCalendar();
    int minutes = std::isfinite(d) && local ? offsetMinutes(*local->zone, d) : 0;
    if (cancelDaylightSavings && isDaylightSavings(d)) minutes -= 60;
    const int a = std::abs(minutes);
    std::string out(1, minutes < 0 ? '-' : '+');
    out += twoDigits(a / 60);
    out += ':';
    out += twoDigits(a % 60);
    return out;
}

std::uint32_t DateHelper::getGMTID(std::optional<double> date) {
    const std::string gmt = getGMTString(date, true);
    for (const auto& row : TIMEZONES)
        if (row.GMT == gmt) return row.id;
    return 0;
}

}  // namespace base::date
