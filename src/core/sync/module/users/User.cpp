#include "core/sync/module/users/User.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/events/Events.h"
#include "core/sync/ServerTexts.h"
#include "core/sync/module/users/UserEvent.h"

namespace core::sync::module::users {

using platform::Value;

namespace {

// Round trips below the first bound are good, below the second average, the others poor.
constexpr double kAverageFrom = 500;
constexpr double kPoorFrom = 1000;
constexpr double kHighestID = 4294967295.0;

std::string textOf(const Value& v) { return v.isString() ? std::string(v.asString()) : std::string(); }

std::optional<std::string_view> keyOf(const Value& v) {
    if (v.isString()) return std::string_view(v.asString());
    return std::nullopt;
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

using Getter = std::function<Value(const User&)>;

// The public scalar properties by name, for filters and lookups.
const std::unordered_map<std::string_view, Getter>& getters() {
    static const std::unordered_map<std::string_view, Getter> table{
        {"id", [](const User& u) { return Value(u.id()); }},
        {"siteId", [](const User& u) { return Value(u.siteId()); }},
        {"ip", [](const User& u) { return Value(u.ip()); }},
        {"clientType", [](const User& u) { return Value(u.clientType()); }},
        {"gender", [](const User& u) { return Value(u.gender()); }},
        {"firstName", [](const User& u) { return Value(u.firstName()); }},
        {"lastName", [](const User& u) { return Value(u.lastName()); }},
        {"displayName", [](const User& u) { return Value(u.displayName()); }},
        {"type", [](const User& u) { return Value(u.type()); }},
        {"pictureURL", [](const User& u) { return Value(u.pictureURL()); }},
        {"email", [](const User& u) { return Value(u.email()); }},
        {"jobTitle", [](const User& u) { return Value(u.jobTitle()); }},
        {"company", [](const User& u) { return Value(u.company()); }},
        {"state", [](const User& u) { return Value(u.state()); }},
        {"mode", [](const User& u) { return Value(u.mode()); }},
        {"hasCamera", [](const User& u) { return Value(u.hasCamera()); }},
        {"hasMicrophone", [](const User& u) { return Value(u.hasMicrophone()); }},
        {"usingPhone", [](const User& u) { return Value(u.usingPhone()); }},
        {"usingKel", [](const User& u) { return Value(u.usingKel()); }},
        {"phoneName", [](const User& u) { return Value(u.phoneName()); }},
        {"phonePin", [](const User& u) { return Value(u.phonePin()); }},
        {"connectionStatus", [](const User& u) { return Value(u.connectionStatus()); }},
        {"roomID", [](const User& u) { return Value(u.roomID()); }},
        {"muted", [](const User& u) { return Value(u.muted()); }},
        {"isTalking", [](const User& u) { return Value(u.isTalking()); }},
    };
    return table;
}

// The members of a user record that setProperties reads.
enum Field : std::uint8_t {
    kUID, kFirstName, kLastName, kPhoto, kIp, kGender, kType, kEmail, kStatus, kUsingKel, kUserMode,
    kRights, kHasMicrophone, kHasCamera, kUsingPhone, kPhoneName, kPhonePin, kStats, kKssStats, kInfoTitle,
    kInfoCompany, kClientType, kFieldCount
};
constexpr std::array<std::string_view, kFieldCount> kFieldNames{
    "uID",      "firstName", "lastName",      "photo",     "ip",         "gender",    "type",      "email",
    "status",   "usingKel",  "userMode",      "rights",    "hasMicrophone", "hasCamera", "usingPhone", "phoneName",
    "phonePin", "stats",     "kssStats",      "infoTitle", "infoCompany", "clientType"};

// A record's fields found in one pass over an object's members (the first of a name counts, as
// with Value::get); other values are read by name.
class Fields {
public:
    explicit Fields(const Value& record) : _record(record) {
        if (!record.isObject()) return;
        _indexed = true;
        for (const auto& [key, value] : record.asObject().properties) {
            const Field f = fieldOf(key);
            if (f != kFieldCount && !_found[f]) _found[f] = &value;
        }
    }

    [[nodiscard]] const Value& operator[](Field f) const {
        static const Value kAbsent;
        if (!_indexed) return _record[kFieldNames[f]];
        return _found[f] ? *_found[f] : kAbsent;
    }
    [[nodiscard]] bool has(Field f) const { return _indexed ? _found[f] != nullptr : _record.has(kFieldNames[f]); }

private:
    // The names grouped by length: a member's key is compared with the few of its length only.
    static Field fieldOf(std::string_view key) {
        static constexpr std::size_t kLongest = 16;
        static const auto kByLength = [] {
            std::array<std::vector<Field>, kLongest + 1> byLength;
            for (std::size_t i = 0; i < kFieldCount; ++i)
                byLength[kFieldNames[i].size()].push_back(static_cast<Field>(i));
            return byLength;
        }();
        if (key.empty() || key.size() > kLongest) return kFieldCount;
        for (const Field f : kByLength[key.size()])
            if (kFieldNames[f][0] == key[0] && kFieldNames[f] == key) return f;
        return kFieldCount;
    }

    const Value& _record;
    bool _indexed = false;
    std::array<const Value*, kFieldCount> _found{};
};

}  // namespace

std::optional<std::uint32_t> User::readID(const Value& value) {
    double d;
    if (value.isNumber()) {
        d = value.asNumber();
    } else if (value.isString() && !blank(value.asString())) {
        d = platform::parseNumber(value.asString());
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(d) || d < 0 || d > kHighestID || d != std::floor(d)) return std::nullopt;
    return static_cast<std::uint32_t>(d);
}

double User::readReal(const Value& value) {
    if (value.isNumber()) return value.asNumber();
    if (value.isString()) {
        const double d = platform::parseNumber(value.asString());
        return std::isnan(d) ? 0 : d;
    }
    return 0;
}

std::string User::operation(std::string_view name) const {
    return "[" + std::to_string(_id) + "]." + std::string(name);
}

bool User::notify(const char* type) {
    if (!hasEventListener(type)) return true;
    UserEvent event(type, *this);
    return fire(event);
}

bool User::setProperties(const Value& record, ServerTexts* texts) {
    const Fields object(record);
    const auto id = readID(object[kUID]);
    if (!id) return false;
    std::optional<ServerTexts> own;
    if (!texts) texts = &own.emplace("setProperties", _log);
    const auto name = [&](Field field) {
        return texts->capped(textOf(object[field]), ServerTexts::kMaxNameChars, kFieldNames[field]);
    };
    try {
        _id = *id;
        _firstName = name(kFirstName);
        _lastName = name(kLastName);
        _pictureURL = textOf(object[kPhoto]);
        _ip = textOf(object[kIp]);
        _gender = EUserGender::fromString(keyOf(object[kGender]));
        _type = EUserType::fromString(keyOf(object[kType]));
        _email = textOf(object[kEmail]);
        _state = EUserState::fromString(keyOf(object[kStatus]));
        _usingKel = object[kUsingKel].truthy();
        _mode = EUserMode::fromString(keyOf(object[kUserMode]));
        if (object.has(kRights)) {
            const Value& rights = object[kRights];
            if (!updateRights(rights["annotations"].truthy(), rights["micro"].truthy(), rights["camera"].truthy()))
                return true;
        }
        _hasMicrophone = object[kHasMicrophone].truthy();
        _hasCamera = object[kHasCamera].truthy();
        _usingPhone = object[kUsingPhone].truthy();
        _muted = !_usingPhone || !_rights.microphone;
        _phoneName = name(kPhoneName);
        _phonePin = textOf(object[kPhonePin]);
        if (object.has(kStats)) {
            const Value& s = object[kStats];
            if (!updateStats(readReal(s["bw_in"]), readReal(s["bw_out"]), readReal(s["ping_rtt"]))) return true;
        }
        if (object.has(kKssStats)) {
            const Value& s = object[kKssStats];
            _kssStats.set(readReal(s["bw_in"]), readReal(s["bw_out"]), readReal(s["ping_rtt"]));
        }
        _jobTitle = name(kInfoTitle);
        _company = name(kInfoCompany);
        const auto clientType = readID(object[kClientType]);
        _clientType = clientType ? EUserClientType::fromValue(*clientType) : EUserClientType::DESKTOP;
    } catch (...) {
        _log.catchError(operation("setProperties"));
    }
    return true;
}

bool User::updateFrom(const User& other) {
    try {
        _ip = other._ip;
        _firstName = other._firstName;
        _lastName = other._lastName;
        _gender = other._gender;
        if (!changeType(other._type)) return false;
        _email = other._email;
        _pictureURL = other._pictureURL;
        if (!changeState(other._state)) return false;
        _usingKel = other._usingKel;
        _mode = other._mode;
        const UserRights rights = other._rights;
        if (!updateRights(rights.annotations, rights.microphone, rights.camera)) return false;
        _hasMicrophone = other._hasMicrophone;
        _hasCamera = other._hasCamera;
        if (!changeUsingPhone(other._usingPhone)) return false;
        if (!changeMuted(!_usingPhone || !_rights.microphone)) return false;
        _phoneName = other._phoneName;
        _phonePin = other._phonePin;
        const UsersStats stats = other._stats;
        if (!updateStats(stats.bw_in, stats.bw_out, stats.ping_rtt)) return false;
        _kssStats = other._kssStats;
        _jobTitle = other._jobTitle;
        _company = other._company;
        _clientType = other._clientType;
    } catch (...) {
        _log.catchError(operation("updateFrom"));
    }
    return true;
}

bool User::updateRights(std::optional<bool> annotations, std::optional<bool> microphone, std::optional<bool> camera) {
    try {
        bool changed = false;
        const auto apply = [&](std::optional<bool> value, bool& right, const char* type) {
            if (!value || *value == right) return true;
            right = *value;
            changed = true;
            return notify(type);
        };
        if (!apply(annotations, _rights.annotations, UserEvent::RIGHT_ANNOTATION)) return false;
        if (!apply(microphone, _rights.microphone, UserEvent::RIGHT_MICROPHONE)) return false;
        if (!apply(camera, _rights.camera, UserEvent::RIGHT_CAMERA)) return false;
        if (changed) return notify(UserEvent::RIGHTS_CHANGED);
    } catch (...) {
        _log.catchError(operation("updateRights"));
    }
    return true;
}

bool User::updateStats(double bw_in, double bw_out, double ping_rtt) {
    bool changed = false;
    const auto apply = [&](double value, double& figure) {
        if (UsersStats::same(value, figure)) return;
        figure = value;
        changed = true;
    };
    apply(bw_in, _stats.bw_in);
    apply(bw_out, _stats.bw_out);
    apply(ping_rtt, _stats.ping_rtt);
    if (!changed) return true;
    if (!notify(UserEvent::CONNECTION_STATS)) return false;
    return updateConnectionStatus();
}

bool User::updateConnectionStatus() {
    try {
        const double ping = _stats.ping_rtt;
        std::uint32_t status = _connectionStatus;
        // Anything else (negative, not a number) says nothing about the connection.
        if (ping >= 0 && ping < kAverageFrom) status = EUserConnectionStatus::GOOD;
        else if (ping >= kAverageFrom && ping < kPoorFrom) status = EUserConnectionStatus::AVERAGE;
        else if (ping >= kPoorFrom) status = EUserConnectionStatus::POOR;
        if (status == _connectionStatus) return true;
        _connectionStatus = status;
        return notify(UserEvent::CONNECTION_STATUS);
    } catch (...) {
        _log.catchError(operation("_updateConnectionStatus"));
    }
    return true;
}

void User::updateRoom(std::uint32_t roomID, std::uint32_t newType) {
    _roomID = roomID;
    if (newType != 0 && newType != _type) (void)changeType(newType);
}

template <class T>
bool User::change(T& field, T value, const char* type) {
    if (value == field) return true;
    field = value;
    return notify(type);
}

bool User::changeType(std::uint32_t type) {
    return change(_type, EUserType::fromValue(type), UserEvent::TYPE_CHANGED);
}

bool User::changeState(std::uint32_t state) {
    return change(_state, EUserState::fromValue(state), UserEvent::STATE_CHANGED);
}

bool User::changeUsingPhone(bool using_) {
    if (using_ == _usingPhone) return true;
    _usingPhone = using_;
    if (!using_ && !changeTalking(false)) return false;
    return notify(UserEvent::PHONE_USAGE);
}

bool User::changeMuted(bool muted) { return change(_muted, muted, UserEvent::MUTED); }

bool User::changeTalking(bool talking) { return change(_isTalking, talking, UserEvent::TALKING); }

void User::unload() {
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
}

std::optional<Value> User::property(std::string_view name) const {
    const auto& table = getters();
    const auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second(*this);
}

}  // namespace core::sync::module::users
