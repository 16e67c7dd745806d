#pragma once

#include <cstdint>

namespace platform::amf {

// The object encoding of a message, with the numbers the wire uses for it.
enum class Encoding : std::uint8_t {
    Amf0 = 0,
    Amf3 = 3,
};

}  // namespace platform::amf
