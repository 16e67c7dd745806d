#pragma once

#include "core/api/APIActivityInfoObject.h"

namespace core::api {

// The answer of GetAccessInfo, with the signed-in user's standing in the activity.
class APIAccessInfoObject : public APIActivityInfoObject {
    KEL_SERIALIZABLE(APIAccessInfoObject, "core::api")
public:
    explicit APIAccessInfoObject(Text token = std::nullopt) : APIActivityInfoObject(std::move(token), "AccessInfo") {}

    Text IsTechnicalUser = "0";
    Text UserHasRecordEditRights = "0";
    Text UserHasUserManageRights = "0";
    Text MustWait = "1";  // "1": the session starts in the waiting room
    Text KelUserType = "1";
    Text WaitingRoomMode = "1";

    void fields(FieldVisitor& v) override {
        APIActivityInfoObject::fields(v);
        v.text("IsTechnicalUser", IsTechnicalUser);
        v.text("UserHasRecordEditRights", UserHasRecordEditRights);
        v.text("UserHasUserManageRights", UserHasUserManageRights);
        v.text("MustWait", MustWait);
        v.text("KelUserType", KelUserType);
        v.text("WaitingRoomMode", WaitingRoomMode);
    }
};

}  // namespace core::api
