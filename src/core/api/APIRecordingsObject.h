#pragma once

#include "serializer/Serializable.h"

namespace core::api {

using serializer::FieldVisitor;
using serializer::Text;

// The recordings settings.
class APIRecordingsObject : public serializer::Serializable {
    KEL_SERIALIZABLE(APIRecordingsObject, "core::api")
public:
    Text exportEnabled = "";

    void fields(FieldVisitor& v) override {
        v.text("exportEnabled", exportEnabled);
    }
};

}  // namespace core::api
