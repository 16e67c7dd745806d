#pragma once

#include <cstdint>

#include "serializer/Serializable.h"

namespace core::api {

using serializer::FieldVisitor;
using serializer::Text;

// One activity that the client already holds, named in a GetActivities or GetActivity request.
class APIRequestActivitiesActivity : public serializer::Serializable {
    KEL_SERIALIZABLE(APIRequestActivitiesActivity, "core::api")
public:
    APIRequestActivitiesActivity() : Serializable("Activity") {}
    APIRequestActivitiesActivity(Text id, Text lastUpdate, bool detailed = false)
        : Serializable("Activity"), ID(std::move(id)), LastUpdate(std::move(lastUpdate)), Detailed(detailed ? 1 : 0) {}

    Text ID = "?";
    Text LastUpdate = "";  // the stamp received in an earlier answer, sent back unchanged
    std::uint32_t Detailed = 0;

    void fields(FieldVisitor& v) override {
        v.text("ID", ID);
        v.text("LastUpdate", LastUpdate);
        v.unsignedInteger("Detailed", Detailed);
    }
};

}  // namespace core::api
