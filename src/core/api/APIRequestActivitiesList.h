#pragma once

#include "core/api/APIRequestActivities.h"

namespace core::api {

// The request of GetActivities: the activities held and the date range, as
// "yyyy-MM-dd hh:mm:ss" in local time on the 24-hour clock.
class APIRequestActivitiesList : public APIRequestActivities {
    KEL_SERIALIZABLE(APIRequestActivitiesList, "core::api")
public:
    explicit APIRequestActivitiesList(Text token = std::nullopt) : APIRequestActivities(std::move(token)) {}

    Text StartDate = "";
    Text EndDate = "";

    void fields(FieldVisitor& v) override {
        APIRequestActivities::fields(v);
        v.text("StartDate", StartDate);
        v.text("EndDate", EndDate);
    }
};

}  // namespace core::api
