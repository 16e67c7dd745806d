#pragma once

#include "core/api/UApi.h"

namespace core::api {

// The request of GetAccessInfo: the access configuration of one activity.
class APIAccessRequest : public UApi {
    KEL_SERIALIZABLE(APIAccessRequest, "core::api")
public:
    explicit APIAccessRequest(Text activityID = std::nullopt, Text token = std::nullopt)
        : UApi(std::move(token), "Activity"), ActivityID(std::move(activityID)) {}

    Text ActivityID;

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.text("ActivityID", ActivityID);
    }
};

}  // namespace core::api
