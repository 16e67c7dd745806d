#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/data/EnumOf.h"

namespace core::sync::activity {

// Whether an activity records itself or waits for someone to start the recording.
class ERecordBehavior : public base::data::EnumOf<ERecordBehavior> {
public:
    static constexpr std::uint32_t AUTO = 1, MANUAL = 2;

private:
    friend EnumOf;
    static constexpr std::array<std::string_view, 2> kKeys{"auto", "manual"};
    static constexpr std::uint32_t kDefault = AUTO;
};

}  // namespace core::sync::activity
