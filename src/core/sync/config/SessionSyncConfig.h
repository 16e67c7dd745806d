#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/sync/config/SessionConfig.h"

namespace core::sync::config {

// The session part of a live session: the common fields and the camera and microphone maxima,
// the phone bridge and the user's type.
class SessionSyncConfig : public SessionConfig {
public:
    explicit SessionSyncConfig(const core::api::APIAccessInfoObject* activityInfo = nullptr);

    [[nodiscard]] std::uint32_t maxSimultaneousCamera() const { return _maxSimultaneousCamera; }
    [[nodiscard]] std::uint32_t maxSimultaneousMicrophone() const { return _maxSimultaneousMicrophone; }
    // The dial-in numbers: entries separated by ",", each the number, "|" and an escaped label.
    [[nodiscard]] const std::optional<std::string>& roomPhone() const { return _roomPhone; }
    [[nodiscard]] const std::optional<std::string>& roomPhonePin() const { return _roomPhonePin; }
    [[nodiscard]] const std::optional<std::string>& userPhonePin() const { return _userPhonePin; }
    // An EUserType value.
    [[nodiscard]] std::uint32_t userType() const { return _userType; }

private:
    std::uint32_t _maxSimultaneousCamera = 0;
    std::uint32_t _maxSimultaneousMicrophone = 0;
    std::optional<std::string> _roomPhone;
    std::optional<std::string> _roomPhonePin;
    std::optional<std::string> _userPhonePin;
    std::uint32_t _userType = 1;
};

}  // namespace core::sync::config
