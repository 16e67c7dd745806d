#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::amf {

enum class ErrorCode : std::uint8_t {
    Truncated,              // the input ends inside a value
    UnknownMarker,          // a type marker that neither format defines
    Unsupported,            // a marker the format defines but no value maps to (movie clip, record set...)
    Malformed,              // a length or a structure that cannot be right
    BadReference,           // a reference outside its table
    CyclicReference,        // a reference to a value that is still being read
    TooDeep,                // nesting beyond the depth cap
    TooLarge,               // the decoded values would exceed the size cap
    UnknownExternalizable,  // an externalizable class without a registered reader
    NotEncodable,           // a value the format cannot carry (a length over its field, an empty member name...)
};

// A decoding or encoding failure: what went wrong and where. `offset` is the byte offset into
// the decoded span where the fault was found (for encoding, the output size at that point).
struct Error {
    ErrorCode code = ErrorCode::Malformed;
    std::size_t offset = 0;
    std::string message;

    // "message (at offset N)".
    [[nodiscard]] std::string text() const;
};

}  // namespace platform::amf
