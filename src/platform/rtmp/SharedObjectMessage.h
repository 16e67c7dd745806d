#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/amf/Encoding.h"
#include "platform/amf/Settings.h"
#include "platform/rtmp/Message.h"
#include "platform/value/Value.h"

namespace platform::amf {
class Decoder;
}

namespace platform::rtmp {

// A shared-object message (type 19 in AMF0, type 16 with a leading 0 byte in AMF3): the
// object's name, its version, its persistence flag and a list of events.
struct SharedObjectMessage {
    enum class EventType : std::uint8_t {
        Use = 1,
        Release = 2,
        RequestChange = 3,
        Change = 4,
        Success = 5,
        SendMessage = 6,
        Status = 7,
        Clear = 8,
        Remove = 9,
        RequestRemove = 10,
        UseSuccess = 11,
    };
    struct Event {
        EventType type = EventType::Use;
        // Slot name (change, success, remove), or status code.
        std::string name;
        // Slot value (change), or status level as a string.
        Value value;
        // Method name and arguments (send message).
        std::vector<Value> values;
    };

    std::string name;
    std::uint32_t version = 0;
    bool persistent = false;
    std::vector<Event> events;

    [[nodiscard]] Message toMessage(amf::Encoding encoding, std::uint32_t chunkStream) const;
    // The decoded values of all the events share one budget of `limits.maxDecodedBytes`.
    [[nodiscard]] static std::optional<SharedObjectMessage> from(const Message& m, std::string* error = nullptr,
                                                                 const amf::Settings& limits = {});
};

// Reads a message a few events at a time, as from() does at once, so that a long one can be
// read over several turns of the loop. It keeps the message's payload.
class SharedObjectReader {
public:
    explicit SharedObjectReader(Message&& m, const amf::Settings& limits = {});
    // Reads `m` where it lies: `m` must outlive the reader.
    explicit SharedObjectReader(const Message& m, const amf::Settings& limits = {});
    ~SharedObjectReader();
    SharedObjectReader(const SharedObjectReader&) = delete;
    SharedObjectReader& operator=(const SharedObjectReader&) = delete;

    // Reads up to `count` more events; false once the message proved malformed.
    bool read(std::size_t count);
    [[nodiscard]] bool done() const;
    [[nodiscard]] const std::string& error() const { return _error; }
    // What was read (the whole message once done()).
    [[nodiscard]] SharedObjectMessage& message() { return _so; }

private:
    bool failed(std::string why);
    void start(const Message& m, std::span<const std::uint8_t> payload);

    std::vector<std::uint8_t> _payload;
    std::unique_ptr<amf::Decoder> _dec;
    amf::Settings _left;
    SharedObjectMessage _so;
    std::string _error;
};

}  // namespace platform::rtmp
