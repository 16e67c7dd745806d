#pragma once

#include "core/api/UApi.h"

namespace core::api {

// The answer of the server-type probe.
class APIServerVersion : public UApi {
    KEL_SERIALIZABLE(APIServerVersion, "core::api")
public:
    explicit APIServerVersion(Text token = std::nullopt) : UApi(std::move(token), "Server") {}

    Text ServerType = "Kel";  // "Kel" or "Moodle"
    Text Version = "1.0";     // a comma may stand in place of the first point

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.text("ServerType", ServerType);
        v.text("Version", Version);
    }
};

}  // namespace core::api
