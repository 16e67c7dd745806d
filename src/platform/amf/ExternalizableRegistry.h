#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/amf/Result.h"
#include "platform/value/Value.h"

namespace platform::amf {

class Decoder;

// The externalizable classes that AMF3 input may carry, each with the reader of its body.
// An externalizable object of any other class is an error: its body has no self-describing
// form, so it cannot be skipped or guessed.
class ExternalizableRegistry {
public:
    // Reads the body of one object with the decoder's raw reads and nextAmf3(); the decoder
    // stands just after the class name.
    using Reader = std::function<Result<Value>(Decoder& in, std::string_view className)>;

    void add(std::string className, Reader reader);
    [[nodiscard]] const Reader* find(std::string_view className) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Reader, Hash, std::equal_to<>> _readers;
};

}  // namespace platform::amf
