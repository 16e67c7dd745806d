#include "core/sync/module/chat/Chat.h"

#include <algorithm>
#include <optional>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/User.h"
#include "core/sync/module/users/UsersEvent.h"

namespace core::sync::module::chat {

using users::UsersEvent;

namespace {
const Chat::Entries kNoEntries;
}  // namespace

Chat::Chat(platform::events::EventDispatcher* chatSO, users::IUsers& users) : _users(users) {
    if (chatSO) {
        for (const char* type : {ChatEvent::POPULATE, ChatEvent::CHAT_ENTRY})
            _lifetime += chatSO->subscribe(type, [this](ChatEvent& e) { chatEntryHandler(e); });
    }
    // Who counts depends only on the filtered list.
    for (const char* type : {UsersEvent::POPULATED, UsersEvent::ADDED, UsersEvent::REMOVED})
        _lifetime += _users.subscribe(type, [this] { recountAll(); });
}

Chat::~Chat() { unload(); }

void Chat::setPublicChatPermitted(bool permitted) {
    if (_unloaded || permitted == _publicChatPermitted) return;
    _publicChatPermitted = permitted;
    (void)send(ChatEvent::CHAT_PUBLIC_PERMITTED);
}

void Chat::setPrivateChatPermitted(bool permitted) {
    if (_unloaded || permitted == _privateChatPermitted) return;
    _privateChatPermitted = permitted;
    (void)send(ChatEvent::CHAT_PRIVATE_PERMITTED);
}

Chat::Conversation* Chat::find(std::int64_t peerId) const {
    if (peerId < 0 || peerId > UINT32_MAX) return nullptr;
    const auto it = _byPeer.find(static_cast<std::uint32_t>(peerId));
    return it == _byPeer.end() ? nullptr : it->second;
}

const Chat::Entries* Chat::getMessagesFrom(std::uint32_t peerId) const {
    const Conversation* c = find(peerId);
    return c ? &c->entries : nullptr;
}

const Chat::Entries& Chat::getMyPrivateEntry(std::uint32_t peerId) const {
    const Entries* entries = getMessagesFrom(peerId);
    return entries ? *entries : kNoEntries;
}

std::vector<std::uint32_t> Chat::privatePeers() const {
    std::vector<std::uint32_t> peers;
    peers.reserve(_private.size());
    for (const auto& c : _private) peers.push_back(c->peerId);
    return peers;
}

std::uint32_t Chat::getPrivateUnreadMessage(std::uint32_t peerId) const {
    const Conversation* c = find(peerId);
    return c ? c->unread : 0;
}

Chat::Conversation* Chat::conversationOf(const ChatEntry& entry) {
    switch (entry.group()) {
        case EChatGroup::ANIMATORS: return &_animators;
        case EChatGroup::PRIVATE: break;
        default: return &_public;
    }
    const users::IUser* me = _users.myUser();
    std::optional<std::uint32_t> peer = entry.senderID();
    if (me && entry.senderID() == me->id()) {
        // The local user's message belongs to its first receiver's conversation.
        const auto& receivers = entry.receiver();
        peer = receivers.isArray() && receivers.size() > 0 ? users::User::readID(receivers[0]["uID"]) : std::nullopt;
        if (!peer) {
            _log.warn("_chatEntryHandler", "message privé sans destinataire ignoré");
            return nullptr;
        }
    }
    if (Conversation* c = find(*peer)) return c;
    _private.push_back(std::make_unique<Conversation>());
    Conversation* c = _private.back().get();
    c->peerId = *peer;
    _byPeer.emplace(*peer, c);
    return c;
}

void Chat::chatEntryHandler(ChatEvent& event) {
    if (_unloaded) return;
    try {
        const bool populate = event.type() == ChatEvent::POPULATE;
        if (populate) reset();
        Entries filed;
        filed.reserve(event.chatObj().size());
        std::vector<Conversation*> touched;
        for (const auto& entry : event.chatObj()) {
            if (!entry) continue;
            Conversation* c = conversationOf(*entry);
            if (!c) continue;
            if (populate) entry->setRead(true);
            c->entries.push_back(entry);
            filed.push_back(entry);
            if (std::find(touched.begin(), touched.end(), c) == touched.end()) touched.push_back(c);
        }
        for (Conversation* c : touched) recount(*c);
        ChatEvent out(ChatEvent::CHAT_ENTRY, std::move(filed));
        (void)fire(out);
    } catch (...) {
        _log.catchError("_chatEntryHandler");
    }
}

void Chat::recount(Conversation& conversation) {
    std::uint32_t n = 0;
    for (const auto& e : conversation.entries)
        if (!e->read() && _users.get(e->senderID())) ++n;
    _allUnread = _allUnread - conversation.unread + n;
    conversation.unread = n;
}

void Chat::recountAll() {
    recount(_public);
    recount(_animators);
    for (const auto& c : _private) recount(*c);
}

void Chat::tagMessage(std::uint32_t group, std::int64_t peerId) {
    if (_unloaded) return;
    base::log::guard(_log, "tagMessage", [&] {
        Conversation* selected = nullptr;
        if (group == EChatGroup::PRIVATE) selected = find(peerId);
        else if (group == EChatGroup::ALL) selected = &_public;
        else if (group == EChatGroup::ANIMATORS) selected = &_animators;
        if (selected) {
            for (const auto& e : selected->entries) e->setRead(true);
            recount(*selected);
        }
    });
    (void)send(ChatEvent::CHAT_TAG_MEASSAGES_READ);
}

void Chat::dispatchTagMessage() {
    if (!_unloaded) (void)send(ChatEvent::CHAT_TAG_MEASSAGES_READ);
}

void Chat::reset() {
    base::log::guard(_log, "reset", [&] {
        for (Conversation* c : {&_public, &_animators}) {
            for (const auto& e : c->entries) e->unload();
            c->entries.clear();
            c->unread = 0;
        }
        for (const auto& c : _private)
            for (const auto& e : c->entries) e->unload();
        _private.clear();
        _byPeer.clear();
        _allUnread = 0;
    });
}

void Chat::unload() {
    if (_unloaded) return;
    _unloaded = true;
    _lifetime.release();
    reset();
    base::events::Events::removeAllListeners(this);
    removeAllEventListeners();
}

bool Chat::send(const char* type) {
    ChatEvent e(type);
    return fire(e);
}

}  // namespace core::sync::module::chat
