#pragma once

#include <cstdint>

#include "serializer/Serializable.h"

namespace core::api {

using serializer::FieldVisitor;
using serializer::Text;

// One downloadable file of a recording.
class APIActivityRecordFile : public serializer::Serializable {
    KEL_SERIALIZABLE(APIActivityRecordFile, "core::api")
public:
    APIActivityRecordFile() : Serializable("File") {}

    Text ID = "?";
    std::uint32_t Type = 1;  // 1 full video, 2 mobile video, 3 audio
    std::uint32_t Duration = 0;
    double Size = 0;  // megabytes
    Text Resolution = "";

    void fields(FieldVisitor& v) override {
        v.text("ID", ID);
        v.unsignedInteger("Type", Type);
        v.unsignedInteger("Duration", Duration);
        v.real("Size", Size);
        v.text("Resolution", Resolution);
    }
};

}  // namespace core::api
