#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace base::ui {

// The pointer state of a button, by which it picks its skin.
class EButtonState : public data::EnumOf<EButtonState> {
public:
    static constexpr std::uint32_t UP = 1, OVER = 2, DOWN = 3;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 3> kKeys{"up", "over", "down"};
    static constexpr std::uint32_t kDefault = UP;
};

}  // namespace base::ui
