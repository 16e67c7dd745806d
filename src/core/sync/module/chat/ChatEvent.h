#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/module/chat/ChatEntry.h"
#include "platform/events/Event.h"

namespace core::sync::module::chat {

// The chat event family. The chat shared object fires "chat_populate" and "chat_entry" with the
// records it built; the chat model keeps those very records and fires the rest. It neither
// bubbles nor can be cancelled.
class ChatEvent : public platform::events::Event {
public:
    using Entries = std::vector<std::shared_ptr<ChatEntry>>;

    // The whole history that concerns the local user, after each connection.
    static constexpr const char* POPULATE = "chat_populate";
    // New messages; the model fires it again after filing any batch, with the same list.
    static constexpr const char* CHAT_ENTRY = "chat_entry";
    static constexpr const char* CHAT_PUBLIC_PERMITTED = "chat_public_permitted";
    static constexpr const char* CHAT_PRIVATE_PERMITTED = "chat_private_permitted";
    // A conversation was marked read, or every badge should recount.
    static constexpr const char* CHAT_TAG_MEASSAGES_READ = "chat_tag_messages_read";

    explicit ChatEvent(std::string type, Entries chatObj = {}) : Event(std::move(type)), _chatObj(std::move(chatObj)) {}

    [[nodiscard]] const Entries& chatObj() const { return _chatObj; }

private:
    Entries _chatObj;
};

}  // namespace core::sync::module::chat
