/*
 * Turns each synchronisation of the chat object into chat events, and sends the local user's
 * messages through a server call. onSync reads a changed slot into an entry, checks it against the
 * last message sent and the overwritten ones, keeps it if it concerns the local user, then fires
 * all kept entries as one event. sendMessage leaves its entry in _pending, which later
 * synchronisations compare with incoming slots; when another message takes its slot, resend writes
 * it again. Closing clears this memory, so nothing from one connection is followed into the next.
 */
#include "core/sync/sharedObject/chat/ChatSO.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/date/DateHelper.h"
#include "base/log/Guard.h"
#include "base/net/RTMPConnection.h"
#include "core/sync/ServerTexts.h"
#include "core/sync/module/chat/EChatGroup.h"
#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/User.h"
#include "platform/rtmp/StatusEvent.h"
#include "platform/rtmp/SyncEvent.h"

namespace core::sync::sharedObject::chat {

using module::chat::ChatEntry;
using module::chat::ChatEvent;
using module::chat::EChatGroup;
using module::users::EUserType;
using module::users::IUser;
using module::users::User;
using platform::Value;
using platform::rtmp::StatusEvent;
using platform::rtmp::SyncEvent;

namespace {

// The number of a message slot's name ("c_12"), none for any other name.
std::optional<std::uint32_t> slotNumber(const std::string& name) {
    const std::string_view prefix = ChatSO::kSlotPrefix;
    // The bare prefix is refused here. The parse must then use up the rest: "c_12" gives 12, while
    // "c_12x", "c_-1" and a number above 32 bits give none.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::uint32_t n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    if (ec != std::errc() || end != last) return std::nullopt;
    return n;
}

// Past this many changes a synchronisation indexes the copy's slots instead of searching them.
constexpr std::size_t kIndexedChanges = 16;

std::string slotName(std::uint32_t number) { return ChatSO::kSlotPrefix + std::to_string(number); }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The date text of a slot: seven numbers joined by "-" (year, month from 0, day, hours, minutes,
// seconds, milliseconds), read as local time. None when it has not exactly seven numbers or a
// field is out of its range.
std::optional<double> slotDate(const Value& value) {
    if (!value.isString()) return std::nullopt;
    const std::string_view text = value.asString();
    std::array<int, 7> f{};
    std::size_t count = 0, at = 0;
    // Each pass reads the text between two dashes: "2024-1-29-9-5-0-0" is 29 February 2024, 09:05.
    // An empty field or an eighth number ends the read before anything is stored past the array.
    // As "-" is the separator, no field can be negative, so the time fields below are tested only
    // against their upper limits.
    for (;;) {
        const std::size_t dash = std::min(text.find('-', at), text.size());
        if (count == f.size() || dash == at) return std::nullopt;
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + dash, f[count++]);
        if (ec != std::errc() || end != text.data() + dash) return std::nullopt;
        if (dash == text.size()) break;
        at = dash + 1;
    }
    if (count != f.size()) return std::nullopt;
    const auto [year, month, day, hours, minutes, seconds, ms] = f;
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 0 || month > 11) return std::nullopt;
    // Month 1 is February, counted from 0, so a leap year makes it 29 days.
    const int monthDays = kDays[static_cast<std::size_t>(month)] + (month == 1 && leapYear(year) ? 1 : 0);
    if (day < 1 || day > monthDays || hours > 23 || minutes > 59 || seconds > 59 || ms > 999) return std::nullopt;
    const double date = base::date::DateHelper::localDate(year, month, day, hours, minutes, seconds, ms);
    if (std::isnan(date)) return std::nullopt;
    return date;
}

// "toAll" as the group: below 1 is private, then the enumeration's range test.
std::uint32_t groupOf(double toAll) {
    if (toAll < 1) return EChatGroup::PRIVATE;
    // The range is tested before the cast, which would be undefined for a larger number. NaN fails
    // both comparisons and gives 0; a fraction is cut, 2.7 to 2.
    return toAll <= UINT32_MAX ? static_cast<std::uint32_t>(toAll) : 0;
}

}  // namespace

// A null connection is accepted and gives an empty address; sendMessage tests for it before any
// write.
ChatSO::ChatSO(base::net::RTMPConnection* connection, module::users::IUsers& users)
    : SharedObjectManager(connection, std::string(kName), connection ? connection->uri() : std::string(), true, false),
      _users(users) {}

ChatSO::~ChatSO() = default;

void ChatSO::close(bool forRemoval) {
    SharedObjectManager::close(forRemoval);
    // The next synchronisation is a populate again, and an entry still awaiting its echo is given
    // up, not sent on the new connection.
    _firstSync = true;
    _pending.reset();
    _displaced.clear();
}

void ChatSO::_netStatusHandler(StatusEvent& event) {
    _log.info("$$ onNetStatus $$: " + event.type() + " / " + event.info().debugString());
}

void ChatSO::_syncHandler(SyncEvent& event) {
    base::log::guard(_log, "onSyncEvent", [&] {
        onSync(event);
    });
}

void ChatSO::onSync(const SyncEvent& event) {
    if (!_so) return;
    if (!_so->data().has(MESSAGE_COUNT)) {
        // The only slot this client writes: a new chat starts its counter at 0.
        set(MESSAGE_COUNT, Value(0));
        // _firstSync stays true here, so the populate is left to a synchronisation that finds the
        // counter.
        return;
    }
    const IUser* me = _users.myUser();
    const auto& changes = event.changeList();
    // The copy's slots are found one by one for a few changes, through an index for a whole history.
    std::unordered_map<std::string_view, const Value*> index;
    // The index holds views and pointers into the local copy, so the copy's slots must not change
    // while the loop below runs.
    if (changes.size() > kIndexedChanges) {
        const auto& slotsNow = _so->data().asObject().properties;
        index.reserve(slotsNow.size());
        for (const auto& [name, value] : slotsNow) index.emplace(name, &value);
    }
    auto slotValue = [&](const std::string& name) -> const Value& {
        if (index.empty()) return _so->get(name);
        const auto it = index.find(name);
        return it == index.end() ? _so->get(name) : *it->second;
    };
    std::vector<Slot> slots;
    std::unordered_set<std::string_view> seen;
    bool displaced = false;
    ServerTexts texts("onSyncEvent", _log);
    for (const auto& change : changes) {
        // A slot listed twice is handled once: both would read the same current value and deliver
        // the message twice.
        if (change.name.empty() || change.name == MESSAGE_COUNT || !seen.insert(change.name).second) continue;
        const Value& value = slotValue(change.name);
        if (value.isUndefined()) continue;  // a deleted slot
        auto entry = readEntry(change.name, value, texts);
        if (!entry) continue;
        const std::uint32_t number = *slotNumber(change.name);
        // followPending stands first so that it runs for every readable slot; the other way round,
        // the first displacement would skip it for the rest.
        displaced = followPending(number, *entry) || displaced;
        if (change.code == "change") noteDisplaced(number, change.oldValue, *entry);
        // Tested before isConcerned, so a copy is forgotten even when the message is for other
        // users.
        if (takeDisplaced(number, *entry)) continue;
        if (!me || !isConcerned(*me, value)) continue;
        // Cut once followed: the pending message is matched as it was sent.
        entry->setMessage(texts.capped(entry->message(), ServerTexts::kMaxChatChars, "message"));
        slots.push_back({number, std::move(entry)});
    }
    // However many changes displaced the entry, it is written again once, after all slots were
    // followed.
    if (displaced) resend();

    const bool populate = _firstSync;
    if (populate)
        std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.number < b.number; });
    // Cleared even when no entry is left: after an empty first synchronisation, messages arrive as
    // CHAT_ENTRY.
    _firstSync = false;
    if (slots.empty()) return;
    ChatEvent::Entries entries;
    entries.reserve(slots.size());
    for (auto& s : slots) entries.push_back(std::move(s.entry));
    ChatEvent out(populate ? ChatEvent::POPULATE : ChatEvent::CHAT_ENTRY, std::move(entries));
    (void)fire(out);
}

std::shared_ptr<ChatEntry> ChatSO::readEntry(const std::string& name, const Value& slot, ServerTexts& texts) const {
    const auto number = slotNumber(name);
    const auto sender = slot.isObject() ? User::readID(slot["senderID"]) : std::nullopt;
    const Value& senderName = slot["senderName"];
    if (!number || !sender || !slot["message"].isString() || !slot["toAll"].isNumber() ||
        !slot["receiver"].isArray() || !(senderName.isString() || senderName.isNullish())) {
        _log.warn("onSyncEvent", "emplacement illisible ignoré:", name);
        return nullptr;
    }
    auto entry = std::make_shared<ChatEntry>();
    entry->setSenderID(*sender);
    // A listed sender is named as the users model knows it; the slot's name is the sender's own.
    const IUser* known = _users.get(*sender, false);
    entry->setSenderName(known ? known->displayName()
                               : texts.capped(senderName.isString() ? std::string(senderName.asString()) : std::string(),
                                              ServerTexts::kMaxNameChars, "senderName"));
    entry->setMessage(std::string(slot["message"].asString()));
    const auto date = slotDate(slot["date"]);
    // An unreadable date does not reject the message; it takes the time of reading instead.
    entry->setDate(date ? *date : base::date::DateHelper::now());
    entry->setGroup(groupOf(slot["toAll"].asNumber()));
    const Value& room = slot["BORoomID"];
    if (room.isString() || room.isNumber()) entry->setBreakoutId(room.toString());
    entry->setReceiver(slot["receiver"]);
    return entry;
}

bool ChatSO::isConcerned(const IUser& user, const Value& entry) const {
    const Value& receivers = entry["receiver"];
    if (!receivers.isArray()) {
        _log.error("isConcerned", "message sans liste de destinataires");
        return false;
    }
    const std::uint32_t me = user.id();
    // An unreadable receiver id is an empty optional, which equals no user id.
    for (const Value& r : receivers.asArray().dense)
        if (User::readID(r["uID"]) == me) return true;
    const auto sender = User::readID(entry["senderID"]);
    if (sender == me) return true;
    const Value& toAll = entry["toAll"];
    if (!toAll.isNumber()) return false;
    const bool senderKnown = sender && _users.get(*sender) != nullptr;
    const double group = toAll.asNumber();
    if (group == EChatGroup::ALL) return true;
    if (group == EChatGroup::ANIMATORS) return user.type() != EUserType::PARTICIPANT && senderKnown;
    if (group == EChatGroup::BREAKOUT) return senderKnown;
    // A private message concerns its first receiver, whom the receivers' rule above found.
    return false;
}

bool ChatSO::followPending(std::uint32_t number, const ChatEntry& entry) {
    if (!_pending) return false;
    const bool mine = entry.senderID() == _pending->senderID && entry.message() == _pending->message;
    // The echo may sit in the named slot or a later one. A lower slot with the same sender and
    // text is an older message, such as an earlier "ok", and is left alone.
    if (mine && number >= _pending->slot) {
        _pending->slot = number;
        _pending->stored = true;
        return false;
    }
    // With the entry sent to slot 7, another message there before the echo returns false; after
    // the echo it returns true.
    return !mine && number == _pending->slot && _pending->stored;
}

void ChatSO::noteDisplaced(std::uint32_t number, const Value& oldValue, const ChatEntry& entry) {
    if (!oldValue.isObject()) return;
    const auto sender = User::readID(oldValue["senderID"]);
    const Value& message = oldValue["message"];
    if (!sender || !message.isString()) return;
    // The same sender and text written again is no replacement.
    if (*sender == entry.senderID() && message.asString() == entry.message()) return;
    if (_displaced.size() == kMaxDisplaced) _displaced.erase(_displaced.begin());
    _displaced.push_back({number, *sender, std::string(message.asString())});
}

bool ChatSO::takeDisplaced(std::uint32_t number, const ChatEntry& entry) {
    const auto it = std::find_if(_displaced.begin(), _displaced.end(), [&](const Displaced& d) {
        // Only a higher slot can hold the copy: a message overwritten in slot 5 and sent again in
        // slot 6 matches. One match is erased per copy, so a later repeat of the same text is
        // delivered.
        return number > d.slot && d.senderID == entry.senderID() && d.message == entry.message();
    });
    if (it == _displaced.end()) return false;
    _displaced.erase(it);
    return true;
}

// Needs _pending to be set, which a true result from followPending implies.
void ChatSO::resend() {
    if (_pending->resends >= kMaxResends) {
        _log.warn("sendMessage", "message perdu: son emplacement a été repris", kMaxResends, "fois");
        _pending.reset();
        return;
    }
    // The counter names the slot after the one taken, unless it has not moved past it yet.
    const std::uint32_t slot = std::max(counter().value_or(0), _pending->slot + 1);
    ++_pending->resends;
    _pending->slot = slot;
    // The echo must be seen again in the new slot before another message there counts as a
    // displacement.
    _pending->stored = false;
    try {
        write(slot, _pending->entryObject);
    } catch (...) {
        _log.catchError("sendMessage");
        // A call that throws ends the following; the entry is not tried again.
        _pending.reset();
    }
}

std::optional<std::uint32_t> ChatSO::counter() const {
    // Whole numbers from 0 to 2^32 − 1, by the rule of user ids.
    return User::readID(get(MESSAGE_COUNT));
}

void ChatSO::write(std::uint32_t slot, const Value& entryObject) {
    // Does not test _connection: sendMessage has done so, and resend handles only entries that
    // passed through it. Both callers catch what the call throws.
    _connection->call("writeChatEntry", {}, {Value(slotName(slot)), entryObject});
}

ChatSO::SendResult ChatSO::sendMessage(const Value& entryObject) {
    if (!_connection || !_connection->connected()) {
        _log.warn("sendMessage", "connexion principale indisponible: message non envoyé");
        return SendResult::ConnectionDown;
    }
    const auto count = counter();
    if (!count) {
        _log.warn("sendMessage", "compteur de messages inconnu: message non envoyé");
        return SendResult::NotSynchronised;
    }
    try {
        write(*count, entryObject);
    } catch (...) {
        _log.catchError("sendMessage");
        return SendResult::Failed;
    }
    // Set only after the call succeeded, so a failed send leaves the previous entry followed. A
    // successful one replaces it, even if its echo has not come yet.
    _pending = Pending{*count, User::readID(entryObject["senderID"]).value_or(0), entryObject.getString("message"),
                       entryObject, 0};
    return SendResult::Sent;
}

}  // namespace core::sync::sharedObject::chat
