#pragma once

#include <vector>

#include "core/api/APIActivity.h"
#include "core/api/UApi.h"
#include "serializer/ClassMap.h"

namespace core::api {

// The answer of GetActivities and GetActivity.
class APIActivities : public UApi {
    KEL_SERIALIZABLE(APIActivities, "core::api")
public:
    APIActivities() : UApi(std::nullopt, "Activities") {}

    std::vector<APIActivity> ListActivities;

    // The class map both answers are read with.
    [[nodiscard]] static const serializer::ClassMap& classMap() {
        static const serializer::ClassMap map{
            serializer::classEntry<APIActivity>("Activity"),
            serializer::classEntry<APIActivityRecord>("Record"),
            serializer::classEntry<APIActivityUser>("User"),
            serializer::classEntry<APIActivityRecordFile>("File"),
        };
        return map;
    }

    // Empties the whole tree, from the last activity to the first.
    void unload() {
        while (!ListActivities.empty()) {
            ListActivities.back().unload();
            ListActivities.pop_back();
        }
    }

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.list("ListActivities", ListActivities);
    }
};

}  // namespace core::api
