#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::activities {

// The kind of a recording's downloadable file; it picks the column of the download choice.
class ERecordFileType : public base::data::EnumOf<ERecordFileType> {
public:
    static constexpr std::uint32_t FULL_VIDEO = 1, MOBILE_VIDEO = 2, AUDIO = 3;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 3> kKeys{"fullVideo", "mobileVideo", "audio"};
    static constexpr std::uint32_t kDefault = FULL_VIDEO;
};

}  // namespace core::activities
