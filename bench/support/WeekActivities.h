#pragma once

#include <string>

#include "base/date/DateHelper.h"
#include "ui/views/activities/ActivityDates.h"

namespace kel::bench {

// The XML of a list answer of `count` activities from `first` on, in the week of now: a quarter
// permanent, a quarter personal.
inline std::string weekActivities(int first, int count) {
    using base::date::DateHelper;
    using ui::views::activities::ActivityDates;
    const auto week = ActivityDates::period(ActivityDates::Mode::Week, DateHelper::now());
    std::string xml = "<Activities><Result><Status>SUCCESS</Status></Result><ListActivities>";
    for (int i = first; i < first + count; ++i) {
        const int type = i % 4 == 1 ? 2 : i % 4 == 2 ? 3 : 1;
        const std::string date = DateHelper::toString(week.start + double(i % 6000) * 60'000, "yyyy-MM-ddThh:mm:ss");
        xml += "<Activity><ID>a" + std::to_string(i) + "</ID><Status>1</Status><LastUpdate>v</LastUpdate><HasAccess>1"
               "</HasAccess><Title>Activity " + std::to_string((i * 7919) % 100000) + "</Title><Type>" +
               std::to_string(type) + "</Type><Date>" + date + "</Date></Activity>";
    }
    return xml + "</ListActivities></Activities>";
}

}  // namespace kel::bench
