/*
 * Normalises a message's group, formats its time and builds the object for sending; getEntryTime()
 * depends on the date that unload() drops.
 */
#include "core/sync/module/chat/ChatEntry.h"

#include "base/date/DateHelper.h"
#include "core/sync/module/chat/EChatGroup.h"

namespace core::sync::module::chat {

using platform::Value;

void ChatEntry::setGroup(std::uint32_t group) { _group = EChatGroup::fromValue(group); }

std::string ChatEntry::getEntryTime() const {
    return _date ? base::date::DateHelper::toString(*_date, "hh:mm") : std::string();
}

Value ChatEntry::getEntryObject() const {
    return Value::object({
        {"senderID", _senderID},
        {"senderName", _senderName},
        {"toAll", _group},
        {"receiver", _receiver},
        {"message", _message},
        {"BORoomID", _breakoutId ? Value(*_breakoutId) : Value::null()},
    });
}

// Sender, text, group, room and read flag stay; afterwards getEntryTime() gives an empty string
// and getEntryObject() an empty receiver list.
void ChatEntry::unload() {
    _receiver = Value::array();
    _date.reset();
}

}  // namespace core::sync::module::chat
