#include "kel-sim/SimUser.h"

namespace kelsim {

using platform::Value;

namespace {
const char* typeKey(unsigned type) {
    switch (type) {
        case 2: return "presentateur";
        case 3: return "animateur";
        default: return "participant";
    }
}
}  // namespace

SimUser SimUser::fromConnect(const Value& d) {
    SimUser u;
    u.id = d["uID"].toUint32();
    u.firstName = d.getString("firstName");
    u.lastName = d.getString("lastName");
    u.photo = d.getString("photo");
    u.email = d.getString("email");
    u.title = d.getString("title");
    u.gender = d.getString("gender", "male");
    u.type = d.getString("type", "participant");
    u.mode = d.getString("userMode", "normal");
    u.hasCamera = d["hasCamera"].truthy();
    u.hasMicrophone = d["hasMicrophone"].truthy();
    u.clientType = d["clientType"].toUint32();
    u.annotations = u.leads();
    return u;
}

SimUser SimUser::fromAccount(const Seed::Account& a, unsigned participantType) {
    SimUser u;
    u.id = Value(a.id).toUint32();
    u.firstName = a.firstName;
    u.lastName = a.lastName;
    u.photo = a.photoId;
    u.email = a.email;
    u.title = a.jobTitle;
    u.company = a.company;
    u.gender = a.gender == "1" ? "female" : "male";
    u.type = typeKey(participantType);
    u.annotations = u.leads();
    return u;
}

bool SimUser::isType(const std::string& key) {
    return key == "participant" || key == "presentateur" || key == "animateur";
}

bool SimUser::isRight(const std::string& name) { return name == "annotations" || name == "micro" || name == "camera"; }

bool SimUser::setRight(const std::string& name, bool flag) {
    if (name == "annotations") annotations = flag;
    else if (name == "micro") micro = flag;
    else if (name == "camera") camera = flag;
    else return false;
    return true;
}

Value SimUser::stats() const {
    return Value::object({{"bw_in", Value(bwIn)}, {"bw_out", Value(bwOut)}, {"ping_rtt", Value(pingRtt)}});
}

Value SimUser::rights() const {
    return Value::object({{"annotations", Value(annotations)}, {"micro", Value(micro)}, {"camera", Value(camera)}});
}

Value SimUser::record() const {
    return Value::object({
        {"uID", Value(id)},
        {"firstName", Value(firstName)},
        {"lastName", Value(lastName)},
        {"photo", Value(photo)},
        {"ip", Value(ip)},
        {"gender", Value(gender)},
        {"type", Value(type)},
        {"email", Value(email)},
        {"status", Value(state)},
        {"usingKel", Value(usingKel)},
        {"userMode", Value(mode)},
        {"rights", rights()},
        {"hasMicrophone", Value(hasMicrophone)},
        {"hasCamera", Value(hasCamera)},
        {"usingPhone", Value(usingPhone)},
        {"phoneName", Value(phoneName)},
        {"phonePin", Value(phonePin)},
        {"stats", stats()},
        {"infoTitle", Value(title)},
        {"infoCompany", Value(company)},
        {"clientType", Value(clientType)},
    });
}

}  // namespace kelsim
