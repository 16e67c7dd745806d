#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace base::ui::mediaPlayer {

// What a medium holds: pictures and sound, or sound alone.
class EMediaPlayerElementType : public data::EnumOf<EMediaPlayerElementType> {
public:
    static constexpr std::uint32_t VIDEO = 1, AUDIO = 2;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 2> kKeys{"video", "audio"};
    static constexpr std::uint32_t kDefault = VIDEO;
};

}  // namespace base::ui::mediaPlayer
