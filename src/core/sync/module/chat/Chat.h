#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/log/ConsoleChannelORU.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/chat/IChat.h"
#include "core/sync/module/users/IUsers.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Lifetime.h"

namespace core::sync::module::chat {

// The live session's chat model. It files what the chat shared object delivers into the public
// conversation (groups all and break-out), the animators' conversation and one private
// conversation per peer, counts their unread messages and holds the two chat permissions.
//
// A message counts as unread while it is not read and its sender is in the users model's
// filtered list. Each conversation keeps its count: it is worked out again only after a batch
// is filed into it, when it is marked read, and for every conversation when the filtered list
// changes, so that the badges of many rows read their counts without walking the messages.
class Chat : public platform::events::EventDispatcher, public IChat {
public:
    using Entries = ChatEvent::Entries;

    // Files the "chat_populate" and "chat_entry" of `chatSO` (the chat shared object).
    Chat(platform::events::EventDispatcher* chatSO, users::IUsers& users);
    ~Chat() override;
    Chat(const Chat&) = delete;
    Chat& operator=(const Chat&) = delete;

    [[nodiscard]] bool publicChatPermitted() const { return _publicChatPermitted; }
    // A new value fires "chat_public_permitted"; the current one does nothing.
    void setPublicChatPermitted(bool permitted);
    [[nodiscard]] bool privateChatPermitted() const { return _privateChatPermitted; }
    // A new value fires "chat_private_permitted"; the current one does nothing.
    void setPrivateChatPermitted(bool permitted);

    // The lists themselves: later messages appear in them.
    [[nodiscard]] const Entries& getMyPublicEntry() const { return _public.entries; }
    [[nodiscard]] const Entries& getMyAnimatorsEntry() const { return _animators.entries; }
    // The conversation with that peer, or null.
    [[nodiscard]] const Entries* getMessagesFrom(std::uint32_t peerId) const;
    // The conversation with that peer, or an empty list, which the model does not keep.
    [[nodiscard]] const Entries& getMyPrivateEntry(std::uint32_t peerId) const;
    // The peers of the private conversations, in order of creation.
    [[nodiscard]] std::vector<std::uint32_t> privatePeers() const;

    [[nodiscard]] std::uint32_t getPublicUnreadMessage() const { return _public.unread; }
    [[nodiscard]] std::uint32_t getAnimatorsUnreadMessage() const { return _animators.unread; }
    // 0 without a conversation.
    [[nodiscard]] std::uint32_t getPrivateUnreadMessage(std::uint32_t peerId) const;
    [[nodiscard]] std::uint32_t getAllUnreadMessage() const { return _allUnread; }

    // Marks read the public list (group 1, break-out messages included), the animators list (2)
    // or the conversation with the peer (4); then fires "chat_tag_messages_read", whatever was
    // selected.
    void tagMessage(std::uint32_t group, std::int64_t peerId = -1);
    // Fires "chat_tag_messages_read" alone, so that every badge recounts.
    void dispatchTagMessage();
    // Unloads and drops every message and every conversation.
    void reset();
    // Stops listening to the chat shared object and to the users model, resets and drops every
    // listener of the model.
    void unload() override;

private:
    struct Conversation {
        std::uint32_t peerId = 0;
        Entries entries;
        std::uint32_t unread = 0;
    };

    void chatEntryHandler(ChatEvent& event);
    // The conversation an entry goes to, made when it is a new peer's; null when it cannot be filed.
    Conversation* conversationOf(const ChatEntry& entry);
    void recount(Conversation& conversation);
    void recountAll();
    [[nodiscard]] Conversation* find(std::int64_t peerId) const;
    bool send(const char* type);

    users::IUsers& _users;
    bool _publicChatPermitted = false;
    bool _privateChatPermitted = false;
    Conversation _public;
    Conversation _animators;
    std::vector<std::unique_ptr<Conversation>> _private;
    std::unordered_map<std::uint32_t, Conversation*> _byPeer;
    std::uint32_t _allUnread = 0;
    bool _unloaded = false;
    base::log::ConsoleChannelORU _log{"Chat Module"};
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::module::chat
