#pragma once

#include "core/api/APIResult.h"

namespace core::api {

// The base of the records that carry the session token: every request of an ordinary call and
// every answer. Requests go out with an empty Result.
class UApi : public serializer::Serializable {
    KEL_SERIALIZABLE(UApi, "core::api")
public:
    explicit UApi(Text token = std::nullopt, Text rootName = std::nullopt)
        : Serializable(std::move(rootName)), Token(std::move(token)) {}

    Text Token;
    APIResult Result;

    void fields(FieldVisitor& v) override {
        v.text("Token", Token);
        v.record("Result", Result);
    }
};

}  // namespace core::api
