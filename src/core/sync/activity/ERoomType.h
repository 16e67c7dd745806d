#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::activity {

// The kind of room; a beta room has its own media server and media-profile rules.
class ERoomType : public base::data::EnumOf<ERoomType> {
public:
    static constexpr std::uint32_t STANDARD = 1, SEMINAR = 2, BETA = 3;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 3> kKeys{"standard", "seminar", "beta"};
    static constexpr std::uint32_t kDefault = STANDARD;
};

}  // namespace core::sync::activity
