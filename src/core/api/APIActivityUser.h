#pragma once

#include <cstdint>

#include "serializer/Serializable.h"

namespace core::api {

using serializer::FieldVisitor;
using serializer::Text;

// One invited user of an activity. Names, e-mail and title come URL-escaped.
class APIActivityUser : public serializer::Serializable {
    KEL_SERIALIZABLE(APIActivityUser, "core::api")
public:
    APIActivityUser() : Serializable("User") {}

    Text ID = "?";
    std::uint32_t Type = 1;  // 1 participant, 2 presenter, 3 animator
    Text FirstName = "";
    Text LastName = "";
    Text Email = "";
    Text Title = "";
    Text PhotoID = "";  // empty when the user has no picture

    void fields(FieldVisitor& v) override {
        v.text("ID", ID);
        v.unsignedInteger("Type", Type);
        v.text("FirstName", FirstName);
        v.text("LastName", LastName);
        v.text("Email", Email);
        v.text("Title", Title);
        v.text("PhotoID", PhotoID);
    }
};

}  // namespace core::api
