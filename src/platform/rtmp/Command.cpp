#include "platform/rtmp/Command.h"

#include "platform/amf/Decoder.h"
#include "platform/amf/Encoder.h"

namespace platform::rtmp {

namespace {
bool simple(const Value& v) { return v.isNullish() || v.isBool() || v.isNumber() || v.isString(); }

// Values in AMF0, or for AMF3 messages a leading 0 byte and complex values switched to AMF3.
std::optional<std::vector<std::uint8_t>> encodeValues(const std::vector<Value>& values, amf::Encoding encoding,
                                                      std::string* error) {
    amf::Encoder enc(amf::Encoding::Amf0);
    if (encoding == amf::Encoding::Amf3) enc.writeU8(0);
    for (const Value& v : values) {
        const amf::Status s = encoding == amf::Encoding::Amf3 && !simple(v) ? enc.writeAmf3(v) : enc.write(v);
        if (!s) {
            if (error) *error = s.error().text();
            return std::nullopt;
        }
    }
    return enc.take();
}

std::optional<std::vector<Value>> decodeValues(const Message& m, bool amf3, std::string* error) {
    std::span<const std::uint8_t> body(m.payload);
    if (amf3) {
        // The leading byte is 0; some peers omit it, which shows since these messages start
        // with a string (marker 2).
        if (!body.empty() && body[0] == 0) body = body.subspan(1);
    }
    amf::Decoder dec(body, amf::Encoding::Amf0);
    auto values = dec.readAll();
    if (!values) {
        if (error) *error = values.error().text();
        return std::nullopt;
    }
    return std::move(values).value();
}
}  // namespace

Message Command::toMessage(amf::Encoding encoding, std::uint32_t streamId, std::uint32_t chunkStream) const {
    std::vector<Value> values;
    values.reserve(3 + args.size());
    values.emplace_back(name);
    values.emplace_back(transactionId);
    values.push_back(object);
    values.insert(values.end(), args.begin(), args.end());
    Message m;
    m.type = static_cast<std::uint8_t>(encoding == amf::Encoding::Amf3 ? MessageType::CommandAmf3
                                                                       : MessageType::CommandAmf0);
    m.streamId = streamId;
    m.chunkStream = chunkStream;
    std::string error;
    if (auto bytes = encodeValues(values, encoding, &error)) m.payload = std::move(*bytes);
    return m;
}

std::optional<Command> Command::from(const Message& m, std::string* error) {
    if (m.kind() != MessageType::CommandAmf0 && m.kind() != MessageType::CommandAmf3) {
        if (error) *error = "not a command message";
        return std::nullopt;
    }
    auto values = decodeValues(m, m.kind() == MessageType::CommandAmf3, error);
    if (!values) return std::nullopt;
    if (values->size() < 2 || !(*values)[0].isString() || !(*values)[1].isNumber()) {
        if (error) *error = "a command needs a name and a transaction id";
        return std::nullopt;
    }
    Command c;
    c.name = (*values)[0].asString();
    c.transactionId = (*values)[1].asNumber();
    if (values->size() > 2) c.object = (*values)[2];
    if (values->size() > 3) c.args.assign(values->begin() + 3, values->end());
    return c;
}

Message dataMessage(const std::vector<Value>& values, amf::Encoding encoding, std::uint32_t streamId,
                    std::uint32_t timestamp, std::uint32_t chunkStream) {
    Message m;
    m.type = static_cast<std::uint8_t>(encoding == amf::Encoding::Amf3 ? MessageType::DataAmf3 : MessageType::DataAmf0);
    m.streamId = streamId;
    m.timestamp = timestamp;
    m.chunkStream = chunkStream;
    if (auto bytes = encodeValues(values, encoding, nullptr)) m.payload = std::move(*bytes);
    return m;
}

std::optional<std::vector<Value>> dataValues(const Message& m, std::string* error) {
    if (m.kind() != MessageType::DataAmf0 && m.kind() != MessageType::DataAmf3) {
        if (error) *error = "not a data message";
        return std::nullopt;
    }
    return decodeValues(m, m.kind() == MessageType::DataAmf3, error);
}

}  // namespace platform::rtmp
