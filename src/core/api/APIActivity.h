#pragma once

#include <cstdint>
#include <vector>

#include "core/api/APIActivityRecord.h"
#include "core/api/APIActivityUser.h"

namespace core::api {

// One activity of a GetActivities or GetActivity answer; the fields from Duration on are read
// only from a detailed entry. Title and Description come URL-escaped.
class APIActivity : public serializer::Serializable {
    KEL_SERIALIZABLE(APIActivity, "core::api")
public:
    APIActivity() : Serializable("Activity") {}

    Text ID = "?";
    std::uint32_t Detailed = 0;
    std::uint32_t Status = 0;  // 1 new, 2 update, 3 no access
    Text LastUpdate = "";
    std::uint32_t HasAccess = 0;
    Text Title = "";
    std::uint32_t Type = 0;
    Text Date = "";  // year, month, day, hour, minute and second, separated by non-digits
    std::uint32_t Duration = 0;  // minutes
    Text Description = "";
    std::uint32_t AudioType = 0;
    Text PhoneNumbers;  // "number|label,number|label", labels URL-escaped; null when absent
    Text PhoneRoomPin;
    Text PhoneUserPin;  // "-1" when the user has none
    std::vector<APIActivityUser> Users;
    std::vector<APIActivityRecord> Records;

    // Empties the users, then the recordings (each emptied first).
    void unload() {
        Users.clear();
        while (!Records.empty()) {
            Records.back().unload();
            Records.pop_back();
        }
    }

    void fields(FieldVisitor& v) override {
        v.text("ID", ID);
        v.unsignedInteger("Detailed", Detailed);
        v.unsignedInteger("Status", Status);
        v.text("LastUpdate", LastUpdate);
        v.unsignedInteger("HasAccess", HasAccess);
        v.text("Title", Title);
        v.unsignedInteger("Type", Type);
        v.text("Date", Date);
        v.unsignedInteger("Duration", Duration);
        v.text("Description", Description);
        v.unsignedInteger("AudioType", AudioType);
        v.text("PhoneNumbers", PhoneNumbers);
        v.text("PhoneRoomPin", PhoneRoomPin);
        v.text("PhoneUserPin", PhoneUserPin);
        v.list("Users", Users);
        v.list("Records", Records);
    }
};

}  // namespace core::api
