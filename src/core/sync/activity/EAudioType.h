#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::activity {

// How the participants hear each other; the keys "voiceIp" and "phone" travel with "changeAudioMode".
class EAudioType : public base::data::EnumOf<EAudioType> {
public:
    static constexpr std::uint32_t VOICEIP = 1, PHONE = 2, PHONE_ONLY = 3, PHONE_CUSTOM = 4, PHONE_VOICEIP = 5,
                                   NO_AUDIO = 6;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 6> kKeys{"voiceIp",     "phone",        "phoneOnly",
                                                           "phoneCustom", "phoneVoiceIp", "noAudio"};
    static constexpr std::uint32_t kDefault = VOICEIP;
};

}  // namespace core::sync::activity
