#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/data/Enum.h"

namespace base::data {

// The base of an enumeration class. The class gives its keys and default and one constant per key:
//
//   class EDeviceOS : public EnumOf<EDeviceOS> {
//   public:
//       static constexpr std::uint32_t OS_WINDOWS = 1, OS_MAC = 2;
//   private:
//       friend EnumOf;
//       static constexpr std::array<std::string_view, 2> kKeys{"Windows", "Mac OS"};
//       static constexpr std::uint32_t kDefault = OS_WINDOWS;
//   };
template <class Derived>
class EnumOf {
public:
    [[nodiscard]] static std::string toString(std::uint32_t value) { return Enum::toString(value, Derived::kKeys); }
    [[nodiscard]] static std::uint32_t fromString(std::optional<std::string_view> text) {
        return Enum::fromString(text, Derived::kKeys, Derived::kDefault);
    }
    // A default of −1 stands for the enumeration's own default.
    [[nodiscard]] static std::uint32_t fromValue(std::uint32_t value, std::int64_t defaultValue = -1) {
        const auto def = defaultValue == -1 ? Derived::kDefault : static_cast<std::uint32_t>(defaultValue);
        return Enum::fromValue(value, Derived::kKeys, def);
    }
    [[nodiscard]] static constexpr std::uint32_t length() { return static_cast<std::uint32_t>(Derived::kKeys.size()); }
    [[nodiscard]] static constexpr std::uint32_t defaultValue() { return Derived::kDefault; }
};

}  // namespace base::data
