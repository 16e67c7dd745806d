#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value/Value.h"

namespace core::sync::module::chat {

// One chat message as the client holds it: built by the chat shared object from a message slot,
// filed by the chat model, shown by the chat view. A message to send is built the same way and
// travels as getEntryObject().
class ChatEntry {
public:
    ChatEntry() = default;

    [[nodiscard]] std::uint32_t senderID() const { return _senderID; }
    void setSenderID(std::uint32_t id) { _senderID = id; }
    [[nodiscard]] const std::string& senderName() const { return _senderName; }
    void setSenderName(std::string name) { _senderName = std::move(name); }
    [[nodiscard]] const std::string& message() const { return _message; }
    void setMessage(std::string message) { _message = std::move(message); }
    // The receivers as received: a list of {"uID", "name"}.
    [[nodiscard]] const platform::Value& receiver() const { return _receiver; }
    void setReceiver(platform::Value receiver) { _receiver = std::move(receiver); }
    // An EChatGroup value; anything outside the range becomes ALL, with the enumeration's warning.
    [[nodiscard]] std::uint32_t group() const { return _group; }
    void setGroup(std::uint32_t group);
    // Milliseconds since the Unix epoch; none once unloaded.
    [[nodiscard]] const std::optional<double>& date() const { return _date; }
    void setDate(std::optional<double> date) { _date = date; }
    [[nodiscard]] const std::optional<std::string>& breakoutId() const { return _breakoutId; }
    void setBreakoutId(std::optional<std::string> id) { _breakoutId = std::move(id); }
    [[nodiscard]] bool read() const { return _read; }
    void setRead(bool read) { _read = read; }

    // The date's local hours and minutes, two digits each ("09:05"); empty without a date.
    [[nodiscard]] std::string getEntryTime() const;
    // The object sent with "writeChatEntry": "senderID", "senderName", "toAll", "receiver",
    // "message" and "BORoomID" (null when no room is set). It carries no date.
    [[nodiscard]] platform::Value getEntryObject() const;
    // Empties the receivers and drops the date.
    void unload();

private:
    std::uint32_t _senderID = 0;
    std::string _senderName;
    std::string _message;
    platform::Value _receiver = platform::Value::array();
    std::uint32_t _group = 1;
    std::optional<double> _date;
    std::optional<std::string> _breakoutId;
    bool _read = false;
};

}  // namespace core::sync::module::chat
