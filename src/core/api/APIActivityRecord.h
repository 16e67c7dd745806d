#pragma once

#include <cstdint>
#include <vector>

#include "core/api/APIActivityRecordFile.h"

namespace core::api {

// One recording of an activity.
class APIActivityRecord : public serializer::Serializable {
    KEL_SERIALIZABLE(APIActivityRecord, "core::api")
public:
    APIActivityRecord() : Serializable("Record") {}

    Text ID = "?";
    Text Title = "";  // URL-escaped
    Text Date = "";
    std::uint32_t Duration = 0;  // seconds
    std::vector<APIActivityRecordFile> Files;

    void unload() { Files.clear(); }

    void fields(FieldVisitor& v) override {
        v.text("ID", ID);
        v.text("Title", Title);
        v.text("Date", Date);
        v.unsignedInteger("Duration", Duration);
        v.list("Files", Files);
    }
};

}  // namespace core::api
