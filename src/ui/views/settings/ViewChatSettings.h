#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/ui/views/ViewSettings.h"
#include "core/sync/module/users/IUser.h"

namespace ui::views::settings {

// The conversation a chat view opens: the public one (group 1, titled `name`), the animators'
// one (2) or the private one with `user` (4). The peer is kept by id, with the name it had, so
// that a peer who leaves leaves nothing dangling.
class ViewChatSettings : public base::ui::views::ViewSettings {
public:
    ViewChatSettings(const core::sync::module::users::IUser* user, std::optional<std::string> name,
                     std::uint32_t group)
        : name(std::move(name)), group(group) {
        if (user) {
            userID = user->id();
            userName = user->displayName();
        }
    }

    void unload() override {
        userID.reset();
        ViewSettings::unload();
    }

    // The peer of a private conversation.
    std::optional<std::uint32_t> userID;
    std::string userName;
    // The title of a group conversation.
    std::optional<std::string> name;
    std::uint32_t group;
};

}  // namespace ui::views::settings
