#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core::sync::module::users {

// A user's gender. Unlike the other enumerations its default is the second value, MALE.
class EUserGender {
public:
    static constexpr std::uint32_t FEMALE = 1;
    static constexpr std::uint32_t MALE = 2;

    [[nodiscard]] static std::string toString(std::uint32_t value);
    // The keys without regard to case; MALE, with a warning, for anything else.
    [[nodiscard]] static std::uint32_t fromString(std::optional<std::string_view> text);
    // 1 or 2 as given; MALE, with a warning, for anything else.
    [[nodiscard]] static std::uint32_t fromValue(std::uint32_t value);

private:
    static constexpr std::array<std::string_view, 2> kKeys{"female", "male"};
    static constexpr std::uint32_t kDefault = MALE;
};

}  // namespace core::sync::module::users
