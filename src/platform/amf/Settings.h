#pragma once

#include <cstddef>

namespace platform::amf {

class ExternalizableRegistry;

// Caps that keep hostile input from exhausting the stack, memory or time.
struct Settings {
    // Deepest nesting of values, counted through references (a scalar is 1).
    std::size_t maxDepth = 128;
    // Budget for the decoded values of one message, in bytes of memory they stand for: every
    // value, member and string counts, and a reference counts its target again, so that a
    // small message cannot stand for a huge tree.
    std::size_t maxDecodedBytes = std::size_t{128} << 20;
    // Readers of the externalizable classes that may be read; null reads none.
    const ExternalizableRegistry* externalizables = nullptr;
};

}  // namespace platform::amf
