#pragma once

#include <cstdint>
#include <string>

#include "core/sync/module/users/UserRights.h"
#include "core/sync/module/users/UsersStats.h"
#include "platform/events/EventDispatcher.h"

namespace core::sync::module::users {

// The read-only view of a connected user that the session core, the other models and the views
// receive. It is the source of the user's UserEvent: listeners register on it, which is why the
// model hands it out without const.
class IUser : public platform::events::EventDispatcher {
public:
    [[nodiscard]] virtual std::uint32_t id() const = 0;
    [[nodiscard]] virtual const std::string& siteId() const = 0;
    [[nodiscard]] virtual const std::string& ip() const = 0;
    // An EUserGender value.
    [[nodiscard]] virtual std::uint32_t gender() const = 0;
    [[nodiscard]] virtual const std::string& firstName() const = 0;
    [[nodiscard]] virtual const std::string& lastName() const = 0;
    // The first name, one blank, the last name.
    [[nodiscard]] virtual std::string displayName() const = 0;
    // An EUserType value.
    [[nodiscard]] virtual std::uint32_t type() const = 0;
    // Empty when the user has no photo.
    [[nodiscard]] virtual const std::string& pictureURL() const = 0;
    [[nodiscard]] virtual const std::string& email() const = 0;
    [[nodiscard]] virtual const std::string& jobTitle() const = 0;
    [[nodiscard]] virtual const std::string& company() const = 0;
    // An EUserState value.
    [[nodiscard]] virtual std::uint32_t state() const = 0;
    // An EUserMode value.
    [[nodiscard]] virtual std::uint32_t mode() const = 0;
    [[nodiscard]] virtual const UserRights& rights() const = 0;
    [[nodiscard]] virtual bool hasCamera() const = 0;
    [[nodiscard]] virtual bool hasMicrophone() const = 0;
    // The user's audio goes through the telephone.
    [[nodiscard]] virtual bool usingPhone() const = 0;
    // The user takes part through a client application of the service.
    [[nodiscard]] virtual bool usingKel() const = 0;
    [[nodiscard]] virtual const std::string& phoneName() const = 0;
    [[nodiscard]] virtual const std::string& phonePin() const = 0;
    [[nodiscard]] virtual const UsersStats& stats() const = 0;
    // An EUserConnectionStatus value, derived from stats().ping_rtt.
    [[nodiscard]] virtual std::uint32_t connectionStatus() const = 0;
    // The statistics of the user's screen-sharing connection.
    [[nodiscard]] virtual const UsersStats& kssStats() const = 0;
    // The telephone line is muted: true whenever the user is not on the telephone or may not speak.
    [[nodiscard]] virtual bool muted() const = 0;
    // Talking on the telephone; false until the server reports otherwise.
    [[nodiscard]] virtual bool isTalking() const = 0;
};

}  // namespace core::sync::module::users
