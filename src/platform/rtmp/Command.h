#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/amf/Encoding.h"
#include "platform/rtmp/Message.h"
#include "platform/value/Value.h"

namespace platform::rtmp {

// A command message: name, transaction id, command object (null when none) and arguments.
// Type 20 carries AMF0; type 17 carries a leading 0 byte, then AMF0 values of which the
// complex ones switch to AMF3.
struct Command {
    std::string name;
    double transactionId = 0;
    Value object = Value::null();
    std::vector<Value> args;

    [[nodiscard]] Message toMessage(amf::Encoding encoding, std::uint32_t streamId, std::uint32_t chunkStream) const;
    // Null when the payload is not a command; `error` says why.
    [[nodiscard]] static std::optional<Command> from(const Message& m, std::string* error = nullptr);
};

// The values of a data message (types 18 and 15), such as "@setDataFrame" or "onMetaData".
[[nodiscard]] Message dataMessage(const std::vector<Value>& values, amf::Encoding encoding, std::uint32_t streamId,
                                  std::uint32_t timestamp, std::uint32_t chunkStream);
[[nodiscard]] std::optional<std::vector<Value>> dataValues(const Message& m, std::string* error = nullptr);

}  // namespace platform::rtmp
