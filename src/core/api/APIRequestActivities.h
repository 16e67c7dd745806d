#pragma once

#include <vector>

#include "core/api/APIRequestActivitiesActivity.h"
#include "core/api/UApi.h"

namespace core::api {

// The request of GetActivity: the activities asked about.
class APIRequestActivities : public UApi {
    KEL_SERIALIZABLE(APIRequestActivities, "core::api")
public:
    explicit APIRequestActivities(Text token = std::nullopt) : UApi(std::move(token), "Activities") {}

    std::vector<APIRequestActivitiesActivity> ListActivities;

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.list("ListActivities", ListActivities);
    }
};

}  // namespace core::api
