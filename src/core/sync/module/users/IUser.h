#pragma once

#include <cstdint>

namespace core::sync::module::users {

// The read-only view of a connected user that the session core hands out.
class IUser {
public:
    virtual ~IUser() = default;

    [[nodiscard]] virtual std::uint32_t id() const = 0;
    // An EUserType value.
    [[nodiscard]] virtual std::uint32_t type() const = 0;

protected:
    IUser() = default;
    IUser(const IUser&) = default;
    IUser& operator=(const IUser&) = default;
};

}  // namespace core::sync::module::users
