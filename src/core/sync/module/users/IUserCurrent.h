#pragma once

#include <cstdint>
#include <string>

#include "base/ui/Language.h"
#include "core/sync/module/users/IUser.h"

namespace core::sync::module::users {

// The read-only view of the local user: a user with the account's own flags, its language and
// its device settings.
class IUserCurrent : public virtual IUser {
public:
    [[nodiscard]] virtual const std::string& cameraName() const = 0;
    [[nodiscard]] virtual const std::string& microphoneName() const = 0;
    [[nodiscard]] virtual std::uint32_t silenceLevel() const = 0;
    [[nodiscard]] virtual std::uint32_t volume() const = 0;
    [[nodiscard]] virtual bool isTechnicalUser() const = 0;
    [[nodiscard]] virtual bool userHasRecordEditRights() const = 0;
    [[nodiscard]] virtual bool userHasUserManageRights() const = 0;
    [[nodiscard]] virtual const base::ui::Language& language() const = 0;
};

}  // namespace core::sync::module::users
