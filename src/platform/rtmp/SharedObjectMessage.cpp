/*
 * Turns shared-object messages into RTMP payload bytes and back. toMessage() writes a header, then
 * the events, each behind its type and length. Both ways of reading go through SharedObjectReader:
 * start() checks the kind and parses the header, then read() consumes events until its count or
 * the payload runs out. The first failure is kept in `_error` and ends reading for good, so later
 * read() calls return false.
 */
#include "platform/rtmp/SharedObjectMessage.h"

#include "platform/amf/Decoder.h"
#include "platform/amf/Encoder.h"

namespace platform::rtmp {

namespace {
using EventType = SharedObjectMessage::EventType;
constexpr std::uint32_t kPersistentFlag = 2;

// The writer and the reader both ask this function, which keeps their layouts in step. A Clear
// event, for instance, has neither name nor value and is written with length 0.
bool hasName(EventType t) {
    return t == EventType::RequestChange || t == EventType::Change || t == EventType::Success ||
           t == EventType::Remove || t == EventType::RequestRemove || t == EventType::Status;
}
}  // namespace

Message SharedObjectMessage::toMessage(amf::Encoding encoding, std::uint32_t chunkStream) const {
    const bool amf3 = encoding == amf::Encoding::Amf3;
    amf::Encoder enc(amf::Encoding::Amf0);
    // This byte comes before the name; start() skips it again when it reads an AMF3 message.
    if (amf3) enc.writeU8(0);
    (void)enc.writeUtf8(name);
    enc.writeU32(version);
    enc.writeU32(persistent ? kPersistentFlag : 0);
    enc.writeU32(0);
    for (const Event& e : events) {
        enc.writeU8(static_cast<std::uint8_t>(e.type));
        // The length is unknown until the body is written, so four zero bytes hold its place. The
        // place is kept as an index because the buffer may reallocate as it grows.
        const std::size_t lengthAt = enc.bytes().size();
        enc.writeU32(0);
        if (hasName(e.type)) (void)enc.writeUtf8(e.name);
        if (e.type == EventType::Status) (void)enc.writeUtf8(e.value.toString());
        // Each event is read on its own, so its AMF3 strings and traits are never sent by
        // reference to an earlier event's.
        amf::Encoder values(amf::Encoding::Amf0);
        if (e.type == EventType::RequestChange || e.type == EventType::Change)
            (void)(amf3 ? values.writeAmf3(e.value) : values.write(e.value));
        // Strings keep their AMF0 form even in an AMF3 message; the other values switch to AMF3.
        if (e.type == EventType::SendMessage)
            for (const Value& v : e.values) (void)(amf3 && !v.isString() ? values.writeAmf3(v) : values.write(v));
        enc.buffer().insert(enc.buffer().end(), values.bytes().begin(), values.bytes().end());
        auto& buf = enc.buffer();
        // The 4 takes out the length field itself: with the field at 20 and a body of 5 bytes, the
        // buffer holds 29 and 29 - 20 - 4 = 5. The bytes are then stored highest first.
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
    SharedObjectReader reader(m, limits);
    // The largest std::size_t serves as no limit, so this one call reads to the end or fails.
    if (!reader.read(static_cast<std::size_t>(-1))) {
        if (error) *error = reader.error();
        return std::nullopt;
    }
    return std::move(reader.message());
}

// The payload has moved into `_payload` before start() runs, so start() takes the kind from `m`
// but the bytes from its second argument.
SharedObjectReader::SharedObjectReader(Message&& m, const amf::Settings& limits)
    : _payload(std::move(m.payload)), _left(limits) {
    start(m, _payload);
}

SharedObjectReader::SharedObjectReader(const Message& m, const amf::Settings& limits) : _left(limits) {
    start(m, m.payload);
}

void SharedObjectReader::start(const Message& m, std::span<const std::uint8_t> body) {
    if (m.kind() != MessageType::SharedObjectAmf0 && m.kind() != MessageType::SharedObjectAmf3) {
        failed("not a shared-object message");
        return;
    }
    if (m.kind() == MessageType::SharedObjectAmf3 && !body.empty() && body[0] == 0) body = body.subspan(1);
    _dec = std::make_unique<amf::Decoder>(body, amf::Encoding::Amf0);
    auto name = _dec->readUtf8();
    auto version = _dec->readU32();
    auto flags = _dec->readU32();
    auto reserved = _dec->readU32();
    if (!name || !version || !flags || !reserved) {
        failed("truncated shared-object header");
        return;
    }
    _so.name = std::string(name.value());
    _so.version = version.value();
    _so.persistent = (flags.value() & kPersistentFlag) != 0;
}

SharedObjectReader::~SharedObjectReader() = default;

// The first reason wins and is never left empty, because an empty `_error` means no failure.
// Returning false lets callers leave with one statement.
bool SharedObjectReader::failed(std::string why) {
    if (_error.empty()) _error = why.empty() ? std::string("malformed shared-object message") : std::move(why);
    _dec.reset();
    return false;
}

bool SharedObjectReader::done() const { return _error.empty() && _dec && _dec->atEnd(); }

// `_dec` can be dereferenced once `_error` is known to be empty: start() either creates the
// decoder or fails, and failed() sets the error as it drops it.
bool SharedObjectReader::read(std::size_t count) {
    if (!_error.empty()) return false;
    amf::Decoder& dec = *_dec;
    for (std::size_t n = 0; n < count && !dec.atEnd(); ++n) {
        auto type = dec.readU8();
        auto length = dec.readU32();
        if (!type || !length) return failed("truncated shared-object event");
        // Taking the whole body off the outer decoder first keeps the events aligned: bytes an
        // event leaves unread are skipped with it.
        auto data = dec.readBytes(length.value());
        if (!data) return failed("shared-object event longer than its message");
        SharedObjectMessage::Event e;
        e.type = static_cast<EventType>(type.value());
        if (type.value() < 1 || type.value() > 11) return failed("unknown shared-object event " + std::to_string(type.value()));
        amf::Decoder inner(data.value(), amf::Encoding::Amf0, _left);
        if (hasName(e.type) && !inner.atEnd()) {
            auto name = inner.readUtf8();
            if (!name) return failed("shared-object event without its name");
            e.name = std::string(name.value());
        }
        // An event that ends after its name is accepted and leaves the value at its default.
        if ((e.type == EventType::RequestChange || e.type == EventType::Change) && !inner.atEnd()) {
            auto v = inner.next();
            if (!v) return failed(v.error().text());
            e.value = std::move(v).value();
        }
        if (e.type == EventType::Status && !inner.atEnd()) {
            auto level = inner.readUtf8();
            // A level that cannot be read is ignored, unlike a bad name or value, which fails the
            // whole message.
            if (level) e.value = Value(std::string(level.value()));
        }
        if (e.type == EventType::SendMessage) {
            auto all = inner.readAll();
            if (!all) return failed(all.error().text());
            e.values = std::move(all).value();
        }
        // Carries the rest of the budget to the next event: if 300 of 1000 are used here, the next
        // decoder starts with 700.
        _left.maxDecodedBytes = inner.budgetLeft();
        _so.events.push_back(std::move(e));
    }
    return true;
}

}  // namespace platform::rtmp
