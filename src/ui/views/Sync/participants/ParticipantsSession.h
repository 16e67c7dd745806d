#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace base::ui::views {
class ScreenContext;
class Views;
}  // namespace base::ui::views
namespace core::sync::activity {
class IActivity;
}
namespace core::sync::module::chat {
class Chat;
}
namespace core::sync::module::streams {
class Streams;
}
namespace core::sync::module::users {
class IUsers;
}

namespace ui::views::Sync::participants {

// A conversation the participants list opens: the public one (group 1), the animators' (2) or
// the private one with a user (4). `nameKey` is the text key of its title, empty for a private one.
struct Conversation {
    std::uint32_t group = 1;
    std::optional<std::uint32_t> user;
    std::string nameKey;

    bool operator==(const Conversation&) const = default;
};

// Shows the conversation in the panel's view stack.
using ConversationOpener = std::function<void(base::ui::views::Views& stack, const Conversation& conversation)>;

// What the participants panel shows, handed down by the session screen: the running session's
// models, the room type of its configuration and the way to open a conversation. The models
// outlive the panel (the session screen unloads the panel before the controller goes).
struct ParticipantsSession {
    const base::ui::views::ScreenContext* context = nullptr;
    core::sync::module::users::IUsers* users = nullptr;
    core::sync::activity::IActivity* activity = nullptr;
    core::sync::module::chat::Chat* chat = nullptr;
    // None where the session has no streams model yet.
    core::sync::module::streams::Streams* streams = nullptr;
    // An ERoomType value; 2 is a seminar.
    std::uint32_t roomType = 1;
    ConversationOpener openConversation;

    [[nodiscard]] bool seminar() const { return roomType == 2; }
};

}  // namespace ui::views::Sync::participants
