#pragma once

#include <cstdint>

namespace platform::amf {

// Type markers of the two formats.
struct Amf0Marker {
    static constexpr std::uint8_t Number = 0x00;
    static constexpr std::uint8_t Boolean = 0x01;
    static constexpr std::uint8_t String = 0x02;
    static constexpr std::uint8_t Object = 0x03;
    static constexpr std::uint8_t MovieClip = 0x04;
    static constexpr std::uint8_t Null = 0x05;
    static constexpr std::uint8_t Undefined = 0x06;
    static constexpr std::uint8_t Reference = 0x07;
    static constexpr std::uint8_t EcmaArray = 0x08;
    static constexpr std::uint8_t ObjectEnd = 0x09;
    static constexpr std::uint8_t StrictArray = 0x0A;
    static constexpr std::uint8_t Date = 0x0B;
    static constexpr std::uint8_t LongString = 0x0C;
    static constexpr std::uint8_t Unsupported = 0x0D;
    static constexpr std::uint8_t RecordSet = 0x0E;
    static constexpr std::uint8_t XmlDocument = 0x0F;
    static constexpr std::uint8_t TypedObject = 0x10;
    static constexpr std::uint8_t AvmPlus = 0x11;
};

struct Amf3Marker {
    static constexpr std::uint8_t Undefined = 0x00;
    static constexpr std::uint8_t Null = 0x01;
    static constexpr std::uint8_t False = 0x02;
    static constexpr std::uint8_t True = 0x03;
    static constexpr std::uint8_t Integer = 0x04;
    static constexpr std::uint8_t Double = 0x05;
    static constexpr std::uint8_t String = 0x06;
    static constexpr std::uint8_t XmlDocument = 0x07;
    static constexpr std::uint8_t Date = 0x08;
    static constexpr std::uint8_t Array = 0x09;
    static constexpr std::uint8_t Object = 0x0A;
    static constexpr std::uint8_t Xml = 0x0B;
    static constexpr std::uint8_t ByteArray = 0x0C;
    static constexpr std::uint8_t VectorInt = 0x0D;
    static constexpr std::uint8_t VectorUInt = 0x0E;
    static constexpr std::uint8_t VectorDouble = 0x0F;
    static constexpr std::uint8_t VectorObject = 0x10;
    static constexpr std::uint8_t Dictionary = 0x11;
};

// The signed 29-bit range of the AMF3 integer; numbers outside it travel as doubles.
inline constexpr std::int32_t kAmf3IntMin = -(1 << 28);
inline constexpr std::int32_t kAmf3IntMax = (1 << 28) - 1;
// Largest length or count an AMF3 U29 header can carry (28 bits after the flag).
inline constexpr std::uint32_t kAmf3MaxLength = (1u << 28) - 1;

}  // namespace platform::amf
