#pragma once

#include "core/api/Authentication.h"

namespace core::api {

// The request of AuthGuest, or of CreateGuest when GuestID is empty.
class AuthenticationGuest : public Authentication {
    KEL_SERIALIZABLE(AuthenticationGuest, "core::api")
public:
    AuthenticationGuest(const ClientDescription& client, Text guestID, Text activityID, Text firstName,
                        Text lastName)
        : Authentication(client),
          _guestID(std::move(guestID)),
          _activityID(std::move(activityID)),
          _firstName(std::move(firstName)),
          _lastName(std::move(lastName)) {}

    [[nodiscard]] const Text& GuestID() const { return _guestID; }
    [[nodiscard]] const Text& ActivityID() const { return _activityID; }
    [[nodiscard]] const Text& FirstName() const { return _firstName; }
    [[nodiscard]] const Text& LastName() const { return _lastName; }

    void fields(FieldVisitor& v) override {
        Authentication::fields(v);
        v.text("GuestID", _guestID, serializer::Access::ReadOnly);
        v.text("ActivityID", _activityID, serializer::Access::ReadOnly);
        v.text("FirstName", _firstName, serializer::Access::ReadOnly);
        v.text("LastName", _lastName, serializer::Access::ReadOnly);
    }

protected:
    Text _guestID;
    Text _activityID;
    Text _firstName;
    Text _lastName;
};

}  // namespace core::api
