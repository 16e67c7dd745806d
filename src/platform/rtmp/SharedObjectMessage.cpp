#include "platform/rtmp/SharedObjectMessage.h"

#include "platform/amf/Decoder.h"
#include "platform/amf/Encoder.h"

namespace platform::rtmp {

namespace {
using EventType = SharedObjectMessage::EventType;
constexpr std::uint32_t kPersistentFlag = 2;

bool hasName(EventType t) {
    return t == EventType::RequestChange || t == EventType::Change || t == EventType::Success ||
           t == EventType::Remove || t == EventType::RequestRemove || t == EventType::Status;
}
}  // namespace

Message SharedObjectMessage::toMessage(amf::Encoding encoding, std::uint32_t chunkStream) const {
    const bool amf3 = encoding == amf::Encoding::Amf3;
    amf::Encoder enc(amf::Encoding::Amf0);
    if (amf3) enc.writeU8(0);
    (void)enc.writeUtf8(name);
    enc.writeU32(version);
    enc.writeU32(persistent ? kPersistentFlag : 0);
    enc.writeU32(0);
    for (const Event& e : events) {
        enc.writeU8(static_cast<std::uint8_t>(e.type));
        const std::size_t lengthAt = enc.bytes().size();
        enc.writeU32(0);
        if (hasName(e.type)) (void)enc.writeUtf8(e.name);
        if (e.type == EventType::Status) (void)enc.writeUtf8(e.value.toString());
        // Each event is read on its own, so its AMF3 strings and traits are never sent by
        // reference to an earlier event's.
        amf::Encoder values(amf::Encoding::Amf0);
        if (e.type == EventType::RequestChange || e.type == EventType::Change)
            (void)(amf3 ? values.writeAmf3(e.value) : values.write(e.value));
        if (e.type == EventType::SendMessage)
            for (const Value& v : e.values) (void)(amf3 && !v.isString() ? values.writeAmf3(v) : values.write(v));
        enc.buffer().insert(enc.buffer().end(), values.bytes().begin(), values.bytes().end());
        auto& buf = enc.buffer();
        const auto length = static_cast<std::uint32_t>(buf.size() - lengthAt - 4);
        buf[lengthAt] = std::uint8_t(length >> 24);
        buf[lengthAt + 1] = std::uint8_t(length >> 16);
        buf[lengthAt + 2] = std::uint8_t(length >> 8);
        buf[lengthAt + 3] = std::uint8_t(length);
    }
    Message m;
    m.type = static_cast<std::uint8_t>(amf3 ? MessageType::SharedObjectAmf3 : MessageType::SharedObjectAmf0);
    m.chunkStream = chunkStream;
    m.payload = enc.take();
    return m;
}

std::optional<SharedObjectMessage> SharedObjectMessage::from(const Message& m, std::string* error,
                                                             const amf::Settings& limits) {
    auto failed = [&](std::string why) -> std::optional<SharedObjectMessage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (m.kind() != MessageType::SharedObjectAmf0 && m.kind() != MessageType::SharedObjectAmf3)
        return failed("not a shared-object message");
    std::span<const std::uint8_t> body(m.payload);
    if (m.kind() == MessageType::SharedObjectAmf3 && !body.empty() && body[0] == 0) body = body.subspan(1);
    amf::Decoder dec(body, amf::Encoding::Amf0);
    SharedObjectMessage so;
    auto name = dec.readUtf8();
    auto version = dec.readU32();
    auto flags = dec.readU32();
    auto reserved = dec.readU32();
    if (!name || !version || !flags || !reserved) return failed("truncated shared-object header");
    so.name = std::string(name.value());
    so.version = version.value();
    so.persistent = (flags.value() & kPersistentFlag) != 0;
    amf::Settings left = limits;
    while (!dec.atEnd()) {
        auto type = dec.readU8();
        auto length = dec.readU32();
        if (!type || !length) return failed("truncated shared-object event");
        auto data = dec.readBytes(length.value());
        if (!data) return failed("shared-object event longer than its message");
        Event e;
        e.type = static_cast<EventType>(type.value());
        if (type.value() < 1 || type.value() > 11) return failed("unknown shared-object event " + std::to_string(type.value()));
        amf::Decoder inner(data.value(), amf::Encoding::Amf0, left);
        if (hasName(e.type) && !inner.atEnd()) {
            auto n = inner.readUtf8();
            if (!n) return failed("shared-object event without its name");
            e.name = std::string(n.value());
        }
        if ((e.type == EventType::RequestChange || e.type == EventType::Change) && !inner.atEnd()) {
            auto v = inner.next();
            if (!v) return failed(v.error().text());
            e.value = std::move(v).value();
        }
        if (e.type == EventType::Status && !inner.atEnd()) {
            auto level = inner.readUtf8();
            if (level) e.value = Value(std::string(level.value()));
        }
        if (e.type == EventType::SendMessage) {
            auto all = inner.readAll();
            if (!all) return failed(all.error().text());
            e.values = std::move(all).value();
        }
        left.maxDecodedBytes = inner.budgetLeft();
        so.events.push_back(std::move(e));
    }
    return so;
}

}  // namespace platform::rtmp
