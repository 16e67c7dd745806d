#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/users/EUserClientType.h"
#include "core/sync/module/users/EUserConnectionStatus.h"
#include "core/sync/module/users/EUserGender.h"
#include "core/sync/module/users/EUserMode.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUser.h"
#include "platform/value/Value.h"

namespace core::sync {
class ServerTexts;
}

namespace core::sync::module::users {

// One person connected to the live session, as the client knows it. The users model keeps one
// record per id: a record built from a server user object (setProperties) is either kept or
// copied onto the kept one (updateFrom) and dropped.
//
// Only type, state, rights, statistics, connection status, telephone use, mute and talking fire
// events (UserEvent), each on a real change and only when someone listens. The sequences that
// fire (updateFrom, updateRights, updateStats) stop when a listener destroys the record; their
// bool says whether it survived.
class User : public virtual IUser {
public:
    User() = default;
    ~User() override = default;

    [[nodiscard]] std::uint32_t id() const override { return _id; }
    void setId(std::uint32_t id) { _id = id; }
    [[nodiscard]] const std::string& siteId() const override { return _siteId; }
    void setSiteId(std::string siteId) { _siteId = std::move(siteId); }
    [[nodiscard]] const std::string& ip() const override { return _ip; }
    void setIp(std::string ip) { _ip = std::move(ip); }
    // An EUserClientType value.
    [[nodiscard]] std::uint32_t clientType() const { return _clientType; }
    // Through EUserClientType::fromValue; fires nothing.
    void setClientType(std::uint32_t clientType) { _clientType = EUserClientType::fromValue(clientType); }
    [[nodiscard]] std::uint32_t gender() const override { return _gender; }
    void setGender(std::uint32_t gender) { _gender = EUserGender::fromValue(gender); }
    [[nodiscard]] const std::string& firstName() const override { return _firstName; }
    void setFirstName(std::string name) { _firstName = std::move(name); }
    [[nodiscard]] const std::string& lastName() const override { return _lastName; }
    void setLastName(std::string name) { _lastName = std::move(name); }
    [[nodiscard]] std::string displayName() const override { return _firstName + " " + _lastName; }
    [[nodiscard]] std::uint32_t type() const override { return _type; }
    // Through EUserType::fromValue; "User.TypeChanged" on change.
    void setType(std::uint32_t type) { (void)changeType(type); }
    [[nodiscard]] const std::string& pictureURL() const override { return _pictureURL; }
    void setPictureURL(std::string url) { _pictureURL = std::move(url); }
    [[nodiscard]] const std::string& email() const override { return _email; }
    void setEmail(std::string email) { _email = std::move(email); }
    [[nodiscard]] const std::string& jobTitle() const override { return _jobTitle; }
    void setJobTitle(std::string title) { _jobTitle = std::move(title); }
    [[nodiscard]] const std::string& company() const override { return _company; }
    void setCompany(std::string company) { _company = std::move(company); }
    [[nodiscard]] std::uint32_t state() const override { return _state; }
    // Through EUserState::fromValue; "User.StateChanged" on change.
    void setState(std::uint32_t state) { (void)changeState(state); }
    [[nodiscard]] std::uint32_t mode() const override { return _mode; }
    void setMode(std::uint32_t mode) { _mode = EUserMode::fromValue(mode); }
    [[nodiscard]] const UserRights& rights() const override { return _rights; }
    [[nodiscard]] bool hasCamera() const override { return _hasCamera; }
    void setHasCamera(bool has) { _hasCamera = has; }
    [[nodiscard]] bool hasMicrophone() const override { return _hasMicrophone; }
    void setHasMicrophone(bool has) { _hasMicrophone = has; }
    [[nodiscard]] bool usingPhone() const override { return _usingPhone; }
    // On change: leaving the telephone first ends the talking, then "User.PhoneUsage".
    void setUsingPhone(bool using_) { (void)changeUsingPhone(using_); }
    [[nodiscard]] bool usingKel() const override { return _usingKel; }
    void setUsingKel(bool using_) { _usingKel = using_; }
    [[nodiscard]] const std::string& phoneName() const override { return _phoneName; }
    void setPhoneName(std::string name) { _phoneName = std::move(name); }
    [[nodiscard]] const std::string& phonePin() const override { return _phonePin; }
    void setPhonePin(std::string pin) { _phonePin = std::move(pin); }
    [[nodiscard]] const UsersStats& stats() const override { return _stats; }
    [[nodiscard]] std::uint32_t connectionStatus() const override { return _connectionStatus; }
    [[nodiscard]] const UsersStats& kssStats() const override { return _kssStats; }
    void setKssStats(const UsersStats& stats) { _kssStats = stats; }
    // The break-out room the client put the user in; 0 outside any room.
    [[nodiscard]] std::uint32_t roomID() const { return _roomID; }
    [[nodiscard]] bool muted() const override { return _muted; }
    // "User.Muted" on change.
    void setMuted(bool muted) { (void)changeMuted(muted); }
    [[nodiscard]] bool isTalking() const override { return _isTalking; }
    // "User.Talking" on change.
    void setIsTalking(bool talking) { (void)changeTalking(talking); }

    // Fills a fresh record from a server user object, firing nothing. False, with the record left
    // at its defaults, when the object has no readable id (a number or numeric text holding a
    // whole number from 0 to 2^32 − 1); the model must then not take it. Members of the wrong
    // type read as their defaults.
    // Names longer than their cap are cut, noted on `texts` (one line of the record's own
    // otherwise).
    [[nodiscard]] bool setProperties(const platform::Value& object, ServerTexts* texts = nullptr);
    // Copies another record of the same user, each field through its setter so that every event
    // fires at its step. id, siteId, roomID and the local user's own fields stay.
    bool updateFrom(const User& other);
    // A right without a value stays; each change fires its event, then "User.RightsChanged".
    bool updateRights(std::optional<bool> annotations, std::optional<bool> microphone, std::optional<bool> camera);
    // Each differing figure replaces the stored one; on any change "User.ConnectionStats", then
    // the status is derived again ("User.ConnectionStatus" when it moved).
    bool updateStats(double bw_in, double bw_out, double ping_rtt);
    // Sets the room, silently; a non-zero newType that differs becomes the type.
    void updateRoom(std::uint32_t roomID, std::uint32_t newType = 0);
    // Drops every listener; called by the model once the user's removal was reported.
    void unload();

    // The value of the public property of that name, for the model's filters and lookups; none
    // for a name the record does not have or whose value is a record of its own.
    [[nodiscard]] virtual std::optional<platform::Value> property(std::string_view name) const;

    // The id of a server user object, or of a call's user argument, by the rule of setProperties.
    [[nodiscard]] static std::optional<std::uint32_t> readID(const platform::Value& value);
    // A statistic: a number as it is, a numeric text parsed, anything else 0.
    [[nodiscard]] static double readReal(const platform::Value& value);

protected:
    // Sends the event when someone listens; false when a listener destroyed the record.
    bool notify(const char* type);
    [[nodiscard]] const base::log::ConsoleChannelORU& log() const { return _log; }

private:
    // Stores a differing value and fires its event.
    template <class T>
    bool change(T& field, T value, const char* type);
    bool changeType(std::uint32_t type);
    bool changeState(std::uint32_t state);
    bool changeUsingPhone(bool using_);
    bool changeMuted(bool muted);
    bool changeTalking(bool talking);
    bool updateConnectionStatus();
    [[nodiscard]] std::string operation(std::string_view name) const;

    std::uint32_t _id = 0;
    std::string _siteId;
    std::string _ip;
    std::uint32_t _clientType = EUserClientType::DESKTOP;
    std::uint32_t _gender = EUserGender::MALE;
    std::string _firstName;
    std::string _lastName;
    std::uint32_t _type = EUserType::PARTICIPANT;
    std::string _pictureURL;
    std::string _email;
    std::string _jobTitle;
    std::string _company;
    std::uint32_t _state = EUserState::NORMAL;
    std::uint32_t _mode = EUserMode::NORMAL;
    UserRights _rights;
    bool _hasCamera = false;
    bool _hasMicrophone = false;
    bool _usingPhone = false;
    bool _usingKel = true;
    std::string _phoneName;
    std::string _phonePin;
    UsersStats _stats;
    std::uint32_t _connectionStatus = EUserConnectionStatus::GOOD;
    UsersStats _kssStats;
    std::uint32_t _roomID = 0;
    bool _muted = true;
    bool _isTalking = false;
    base::log::ConsoleChannelORU _log{"User"};
};

}  // namespace core::sync::module::users
