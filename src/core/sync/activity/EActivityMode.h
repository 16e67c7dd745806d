#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::activity {

// A live session or the playback of a recording.
class EActivityMode : public base::data::EnumOf<EActivityMode> {
public:
    static constexpr std::uint32_t LIVE = 1, PLAYBACK = 2;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 2> kKeys{"live", "playback"};
    static constexpr std::uint32_t kDefault = LIVE;
};

}  // namespace core::sync::activity
