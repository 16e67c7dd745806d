#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/net/SharedObjectManager.h"
#include "core/sync/module/chat/ChatEvent.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/sharedObject/chat/IChatSO.h"
#include "platform/value/Value.h"

namespace base::net {
class RTMPConnection;
}

namespace core::sync {
class ServerTexts;
}

namespace core::sync::sharedObject::chat {

// The session's chat as the media server keeps it: the shared object "chatSO", with the counter
// slot "messageCount" and one slot "c_" + number per message. Clients never write a message
// slot: they call "writeChatEntry" with the slot that the counter names, and the server stores
// the message and advances the counter.
//
// Each synchronisation becomes ChatEntry records for the messages that concern the local user
// (every client receives every message, private ones included), fired as "chat_populate" once
// after each connection, in slot order, then as "chat_entry". A slot that cannot be read is
// skipped with a warning and the rest of the synchronisation is still delivered.
//
// Two clients that read the same counter name the same slot and the server keeps only the last
// message, so each client sees the slot hold the first message, then the second. The last entry
// sent is therefore followed: its echo (a message slot with the local user's id and the same
// text) tells where the server stored it, and when that slot then comes back with another
// message, the entry was displaced and is sent again under the current counter, at most
// kMaxResends times. Another message in the named slot before the echo is only the earlier of
// the two writes: this client's own comes next and wins. A displaced message was delivered once
// already, so its copy sent again is not delivered a second time.
//
// Message texts and receivers are never logged.
class ChatSO : public base::net::SharedObjectManager, public IChatSO {
public:
    static constexpr const char* kName = "chatSO";
    static constexpr const char* MESSAGE_COUNT = "messageCount";
    static constexpr const char* kSlotPrefix = "c_";
    static constexpr std::uint32_t kMaxResends = 3;
    // The displaced messages remembered until their copy arrives, the oldest forgotten first.
    static constexpr std::size_t kMaxDisplaced = 16;

    enum class SendResult {
        Sent,
        // The main connection is down: nothing was sent.
        ConnectionDown,
        // The object has not synchronised its counter yet: no slot can be named.
        NotSynchronised,
        // The call could not be made.
        Failed,
    };

    // Wraps "chatSO" at the connection's address, persistent, not secure; not connected yet.
    ChatSO(base::net::RTMPConnection* connection, module::users::IUsers& users);
    ~ChatSO() override;
    ChatSO(const ChatSO&) = delete;
    ChatSO& operator=(const ChatSO&) = delete;

    void connect() override { SharedObjectManager::connect(); }
    // Also sets firstSync again and forgets the entry sent last and the displaced messages.
    void close(bool forRemoval = false) override;
    void unload() override { SharedObjectManager::unload(); }
    [[nodiscard]] platform::events::EventDispatcher& events() override { return *this; }

    // The next synchronisation with a counter is the first since the object was connected.
    [[nodiscard]] bool firstSync() const { return _firstSync; }

    // Whether a message slot concerns `user`: a receiver is the user, the user sent it, it goes
    // to everyone, to the animators (the user is not a participant and the sender is in the
    // users model's filtered list) or to a break-out room (the sender is in the filtered list).
    [[nodiscard]] bool isConcerned(const module::users::IUser& user, const platform::Value& entry) const;

    // Sends "writeChatEntry" with the slot "c_" + the local counter and the entry object
    // (ChatEntry::getEntryObject()).
    [[nodiscard]] SendResult sendMessage(const platform::Value& entryObject);

protected:
    void _syncHandler(platform::rtmp::SyncEvent& event) override;
    void _netStatusHandler(platform::rtmp::StatusEvent& event) override;

private:
    // The entry sent last, until the next one is sent.
    struct Pending {
        // The slot named, then the slot of its echo.
        std::uint32_t slot = 0;
        std::uint32_t senderID = 0;
        std::string message;
        platform::Value entryObject;
        std::uint32_t resends = 0;
        // Its echo was seen in `slot`.
        bool stored = false;
    };
    // A message that another one replaced in its slot.
    struct Displaced {
        std::uint32_t slot = 0;
        std::uint32_t senderID = 0;
        std::string message;
    };
    struct Slot {
        std::uint32_t number = 0;
        std::shared_ptr<module::chat::ChatEntry> entry;
    };

    void onSync(const platform::rtmp::SyncEvent& event);
    // The record of a readable message slot; null for one that cannot be read (with a warning).
    [[nodiscard]] std::shared_ptr<module::chat::ChatEntry> readEntry(const std::string& name,
                                                                     const platform::Value& slot,
                                                                     ServerTexts& texts) const;
    // Follows the entry sent last through one slot change; true when the change displaced it.
    bool followPending(std::uint32_t number, const module::chat::ChatEntry& entry);
    // Notes the message that a change of a slot replaced, when it was another one.
    void noteDisplaced(std::uint32_t number, const platform::Value& oldValue, const module::chat::ChatEntry& entry);
    // Whether the entry is the copy of a displaced message, sent again; the match is then forgotten.
    bool takeDisplaced(std::uint32_t number, const module::chat::ChatEntry& entry);
    void resend();
    // The counter of the local copy, when it holds a whole number.
    [[nodiscard]] std::optional<std::uint32_t> counter() const;
    void write(std::uint32_t slot, const platform::Value& entryObject);

    module::users::IUsers& _users;
    bool _firstSync = true;
    // The class's own channel; the manager's lines keep theirs.
    base::log::ConsoleChannelORU _log{"ChatSO"};
    std::optional<Pending> _pending;
    std::vector<Displaced> _displaced;
};

}  // namespace core::sync::sharedObject::chat
